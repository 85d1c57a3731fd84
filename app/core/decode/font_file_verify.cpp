#include "decode/font_file_verify.h"

#include "base/core_error.h"
#include "base/crc32.h"
#include "base/grey_levels.h"
#include "fontfile/font_sheet.h"
#include "fontsource/bitmap_font.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

// A pixel of ink at its place from the pen, with its level; a glyph's pixels in rows
// top first, left to right.
struct Pixel {
    int x = 0, y = 0, level = 0;
    bool operator==(const Pixel &o) const { return x == o.x && y == o.y && level == o.level; }
};

std::vector<Pixel> InkOf(int width, int height, int left, int top, int bpp,
                         const std::function<int(int, int)> &coverage) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (const int level = QuantiseLevel(coverage(x, y), bpp))
                pixels.push_back({left + x, top + y, level});
    return pixels;
}

QString PixelText(const std::vector<Pixel> &pixels, size_t i) {
    return i < pixels.size() ? QStringLiteral("level %1 at (%2, %3)")
                                   .arg(pixels[i].level)
                                   .arg(pixels[i].x)
                                   .arg(pixels[i].y)
                             : QStringLiteral("nothing");
}

// The glyphs of the file as the core reads them back.
DisplayFont ReadBack(FontFileKind kind, const QString &path, const QByteArray &bytes) {
    if (kind != FontFileKind::Bdf)
        return DecodeFontFile(kind, path, bytes);
    DisplayFont font;
    font.format = QStringLiteral("BDF");
    for (const InkGlyph &glyph : ReadBdfFont(bytes, path).glyphs) {
        DisplayGlyph read{glyph.code,     glyph.width, glyph.height, glyph.xOffset, glyph.yOffset,
                          glyph.xAdvance, {}};
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                read.coverage.push_back(uint8_t(glyph.Coverage(x, y)));
        font.glyphs.push_back(std::move(read));
    }
    return font;
}

// How the glyph read back differs from the one written; empty when it does not.
// `shift`: where the file puts the written glyph's pen and baseline (ThingPulse), set by
// the first glyph with ink.
QString GlyphMismatch(const InkGlyph &written, const DisplayGlyph &read, int bpp, bool boxes,
                      std::optional<std::pair<int, int>> &shift) {
    if (read.xAdvance != written.xAdvance)
        return QStringLiteral("advance %1 in the font, %2 in the file")
            .arg(written.xAdvance)
            .arg(read.xAdvance);
    const bool writtenInk = written.width > 0 && written.height > 0;
    const bool readInk = read.width > 0 && read.height > 0;
    if (boxes &&
        (writtenInk != readInk ||
         (writtenInk && (read.width != written.width || read.height != written.height ||
                         read.xOffset != written.xOffset || read.yOffset != written.yOffset))))
        return QStringLiteral("box %1 x %2 at (%3, %4) in the font, %5 x %6 at (%7, %8) in the "
                              "file")
            .arg(written.width)
            .arg(written.height)
            .arg(written.xOffset)
            .arg(written.yOffset)
            .arg(read.width)
            .arg(read.height)
            .arg(read.xOffset)
            .arg(read.yOffset);
    std::vector<Pixel> expected =
        InkOf(written.width, written.height, written.xOffset, written.yOffset, bpp,
              [&written](int x, int y) { return written.Coverage(x, y); });
    const std::vector<Pixel> found = InkOf(read.width, read.height, read.xOffset, read.yOffset, bpp,
                                           [&read](int x, int y) { return read.Coverage(x, y); });
    if (!boxes && !shift && !expected.empty() && !found.empty())
        shift =
            std::pair(found.front().x - expected.front().x, found.front().y - expected.front().y);
    if (shift)
        for (Pixel &pixel : expected) {
            pixel.x += shift->first;
            pixel.y += shift->second;
        }
    if (expected == found)
        return QString();
    size_t i = 0;
    while (i < expected.size() && i < found.size() && expected[i] == found[i])
        ++i;
    return QStringLiteral("%1 in the font, %2 in the file")
        .arg(PixelText(expected, i), PixelText(found, i));
}

} // namespace

bool CanVerifyFontFile(FontFileKind kind) {
    return kind == FontFileKind::Bdf || HasFontFileReader(kind);
}

VerifyResult VerifyFontFile(FontFileKind kind, const QString &path,
                            const std::vector<InkGlyph> &glyphs, int bpp) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError("Cannot read back", path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError("Cannot read back", path, file.errorString());
    VerifyResult result;
    result.bytes = size_t(bytes.size());
    result.crc = Crc32(reinterpret_cast<const uint8_t *>(bytes.constData()), result.bytes);
    const auto fail = [&result](const QString &why) {
        result.ok = false;
        result.mismatch = why;
        return result;
    };
    DisplayFont font;
    try {
        font = ReadBack(kind, path, bytes);
    } catch (const CoreError &error) {
        return fail(QString::fromStdString(error.what()));
    }
    std::map<char32_t, const DisplayGlyph *> read;
    for (const DisplayGlyph &glyph : font.glyphs)
        read.emplace(glyph.code, &glyph);
    const bool boxes = kind != FontFileKind::ThingPulse;
    std::optional<std::pair<int, int>> shift;
    if (boxes)
        shift = std::pair(0, 0);
    for (const InkGlyph &glyph : glyphs) {
        const auto found = read.find(glyph.code);
        if (found == read.end() && glyph.xAdvance == 0 && (glyph.width == 0 || glyph.height == 0))
            continue; // nothing to hold: a format may leave it out
        if (found == read.end())
            return fail(
                QStringLiteral("glyph %1 is not in the file").arg(InkGlyphName(glyph.code)));
        const QString mismatch = GlyphMismatch(glyph, *found->second, bpp, boxes, shift);
        if (!mismatch.isEmpty())
            return fail(QStringLiteral("glyph %1: %2").arg(InkGlyphName(glyph.code), mismatch));
        read.erase(found);
    }
    if (!read.empty())
        return fail(QStringLiteral("the file holds glyph %1, which was not written")
                        .arg(InkGlyphName(read.begin()->first)));
    return result;
}
