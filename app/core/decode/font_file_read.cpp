#include "decode/font_file_read.h"

#include "base/core_error.h"
#include "base/grey_levels.h"
#include "batch/ink_glyph.h"
#include "decode/font_decode.h"
#include "fontfile/c_byte_array.h"
#include "fontfile/font_sheet.h"
#include "fontfile/vlw_reader.h"

#include <QFileInfo>

namespace {

struct KindName {
    const char *name;
    FontFileKind kind;
};
const KindName kKindNames[] = {
    {"lvgl", FontFileKind::LvglC},
    {"lvgl-bin", FontFileKind::LvglBin},
    {"u8g2", FontFileKind::U8g2},
    {"vlw", FontFileKind::Vlw},
    {"thingpulse", FontFileKind::ThingPulse},
};

uint32_t BigEndian(const QByteArray &bytes, int at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// A smooth font's header: version 11 and a glyph count whose entries fit the bytes.
bool HasVlwHeader(const QByteArray &bytes) {
    return bytes.size() >= 24 && BigEndian(bytes, 4) == 11 &&
           BigEndian(bytes, 0) <= uint32_t(bytes.size() - 24) / 28;
}

// The bytes of the C source's first array, or none when it has none.
std::optional<QByteArray> ArrayBytes(const QByteArray &source) {
    try {
        return CArrayBytes(source);
    } catch (const CoreError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<FontFileKind> FontFileKindNamed(const QString &name) {
    for (const KindName &each : kKindNames)
        if (name == QLatin1String(each.name))
            return each.kind;
    return std::nullopt;
}

QString FontFileKindNames() {
    QStringList names;
    for (const KindName &each : kKindNames)
        names << QLatin1String(each.name);
    return names.join(QStringLiteral(", "));
}

std::optional<FontFileKind> DetectFontFile(const QString &path, const QByteArray &bytes) {
    if (bytes.size() >= 8 && bytes.mid(4, 4) == "head")
        return FontFileKind::LvglBin;
    if (HasVlwHeader(bytes))
        return FontFileKind::Vlw;
    if (bytes.contains("lv_font_t") && bytes.contains("lv_font_fmt_txt"))
        return FontFileKind::LvglC;
    if (bytes.contains("U8G2_FONT_SECTION"))
        return FontFileKind::U8g2;
    const QByteArray lower = bytes.left(4096).toLower(); // the heading comments
    if (lower.contains("thingpulse") || lower.contains("jump table"))
        return FontFileKind::ThingPulse;
    if (bytes.contains("= {") || bytes.contains("={"))
        if (const std::optional<QByteArray> array = ArrayBytes(bytes);
            array && HasVlwHeader(*array))
            return FontFileKind::Vlw;
    if (QFileInfo(path).suffix().compare(QLatin1String("vlw"), Qt::CaseInsensitive) == 0)
        return FontFileKind::Vlw;
    return std::nullopt;
}

DisplayFont ReadFontFile(FontFileKind kind, const QString &name, const QByteArray &bytes) {
    try {
        if (kind == FontFileKind::Vlw)
            return ReadVlwFont(HasVlwHeader(bytes) ? bytes : CArrayBytes(bytes));
        return DecodeFontFile(kind, name, bytes);
    } catch (const CoreError &error) {
        throw CoreError(name.toStdString() + ": " + error.what());
    }
}

QString FontFileSummary(const DisplayFont &font) {
    const QString line =
        font.ascent > 0
            ? QStringLiteral("lines of %1 px, the baseline %2 px below their top")
                  .arg(font.lineHeight)
                  .arg(font.ascent)
            : QStringLiteral("lines of %1 px, glyphs placed from their top").arg(font.lineHeight);
    return QStringLiteral("%1 font: %2 glyph%3, %4 bit%5 a pixel, %6")
        .arg(font.format)
        .arg(qulonglong(font.glyphs.size()))
        .arg(font.glyphs.size() == 1 ? "" : "s")
        .arg(font.bpp)
        .arg(font.bpp == 1 ? "" : "s")
        .arg(line);
}

QStringList DrawFontFileGlyph(const DisplayGlyph &glyph, int bpp) {
    const QString name = InkGlyphName(glyph.code);
    if (glyph.width == 0 || glyph.height == 0)
        return {QStringLiteral("%1: no pixels, advance %2").arg(name).arg(glyph.xAdvance)};
    std::vector<uint8_t> levels;
    levels.reserve(glyph.coverage.size());
    for (const uint8_t coverage : glyph.coverage)
        levels.push_back(uint8_t(QuantiseLevel(coverage, bpp)));
    return QStringList{QStringLiteral("%1: %2 x %3 px at (%4, %5), advance %6")
                           .arg(name)
                           .arg(glyph.width)
                           .arg(glyph.height)
                           .arg(glyph.xOffset)
                           .arg(glyph.yOffset)
                           .arg(glyph.xAdvance)} +
           DrawLevels(levels, glyph.width, glyph.height, bpp);
}
