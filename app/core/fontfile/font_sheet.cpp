/*
 * Reads a written font file back into a DisplayFont through the reader for its kind, and draws
 * that font as grayscale pictures: a sheet with one labelled cell per glyph, and a line of sample
 * text. Both pictures use the same helpers. An Extent bounds all ink relative to the pen on the
 * origin line. Fill lays down the grey line band and the origin line. Ink darkens square blocks so
 * that overlapping marks keep the darkest value. Each glyph is drawn twice, at true size and at an
 * integer scale chosen to keep the image bounded, and PngBytes encodes either picture.
 */
#include "fontfile/font_sheet.h"

#include "base/core_error.h"
#include "fontfile/c_byte_array.h"
#include "fontfile/lvgl_reader.h"
#include "fontfile/thingpulse_reader.h"
#include "fontfile/u8g2_reader.h"
#include "fontfile/vlw_reader.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>

#include <algorithm>

namespace {

// Grey levels in a Format_Grayscale8 image: 255 is white paper, lower is darker, and ink is drawn
// as 255 minus coverage, so full coverage 255 gives black.
constexpr int kPaper = 255;
constexpr int kLine = 232;   // the line's band
constexpr int kOrigin = 200; // the origin line and the pen mark
constexpr int kPad = 6;
// Pixel budget for FontSheet: its scale drops until the estimated sheet fits this, except that
// scale 1 is kept even when it does not.
constexpr long long kMaxPixels = 32LL * 1000 * 1000;

// The box every glyph fits, from the pen on the origin line.
struct Extent {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

Extent ExtentOf(const DisplayFont &font) {
    // Starts as the line itself: top at -ascent, bottom at lineHeight - ascent (at least 1), right
    // 1, so even a font without glyphs has a box. For example, ascent 10 and lineHeight 12 give
    // top -10 and bottom 2.
    Extent e{0, -font.ascent, 1, std::max(1, font.lineHeight - font.ascent)};
    for (const DisplayGlyph &glyph : font.glyphs) {
        // The advance widens the box even for an inkless glyph such as a space; only inked glyphs
        // move the other edges.
        e.right = std::max(e.right, glyph.xAdvance);
        if (glyph.width == 0 || glyph.height == 0)
            continue;
        e.left = std::min(e.left, glyph.xOffset);
        e.right = std::max(e.right, glyph.xOffset + glyph.width);
        e.top = std::min(e.top, glyph.yOffset);
        e.bottom = std::max(e.bottom, glyph.yOffset + glyph.height);
    }
    return e;
}

void Fill(QImage &image, int x, int y, int w, int h, int grey) {
    // Clips to the image, so callers may pass rectangles that run off an edge; an empty
    // intersection leaves the loop without rows.
    const QRect rect = QRect(x, y, w, h).intersected(image.rect());
    for (int row = rect.top(); row <= rect.bottom(); ++row)
        std::fill_n(image.scanLine(row) + rect.left(), rect.width(), uchar(grey));
}

// Darkens a pixel to the ink of `coverage` (the darker of what is there and the ink).
void Ink(QImage &image, int x, int y, int size, int coverage) {
    const QRect rect = QRect(x, y, size, size).intersected(image.rect());
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        uchar *line = image.scanLine(row);
        for (int col = rect.left(); col <= rect.right(); ++col)
            line[col] = std::min<uchar>(line[col], uchar(255 - coverage));
    }
}

// The line band, the origin line and the glyph, the pen at (penX, originY), each font
// pixel `scale` picture pixels.
void DrawGlyph(QImage &image, const DisplayGlyph &glyph, int penX, int originY, int scale) {
    // Each font pixel with nonzero coverage becomes a scale-by-scale block at the pen plus (offset
    // + x) * scale; zero-coverage pixels are skipped so the band stays visible.
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (const int coverage = glyph.Coverage(x, y))
                Ink(image, penX + (glyph.xOffset + x) * scale,
                    originY + (glyph.yOffset + y) * scale, scale, coverage);
}

void DrawBand(QImage &image, const DisplayFont &font, int x, int width, int originY, int scale) {
    // The band starts ascent * scale above the origin and is lineHeight font pixels high, at least
    // one.
    Fill(image, x, originY - font.ascent * scale, width, std::max(1, font.lineHeight) * scale,
         kLine);
    if (font.ascent > 0) // an origin line apart from the top: the baseline
        Fill(image, x, originY, width, std::max(1, scale / 2), kOrigin);
}

QString CodeLabel(char32_t code) {
    // Code 0x41 gives "U+0041"; the width 4 is a minimum, so 0x1F600 gives "U+1F600", and toUpper
    // turns the hex letters upper case.
    return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}

QFont LabelFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

bool HasFontFileReader(FontFileKind kind) {
    return kind == FontFileKind::U8g2 || kind == FontFileKind::Vlw ||
           kind == FontFileKind::ThingPulse || kind == FontFileKind::LvglC ||
           kind == FontFileKind::LvglBin;
}

DisplayFont DecodeFontFile(FontFileKind kind, const QString &path, const QByteArray &bytes) {
    switch (kind) {
    case FontFileKind::U8g2:
        // These kinds arrive as C source, so CArrayBytes parses the array text back to raw bytes
        // before the reader sees them.
        return ReadU8g2Font(CArrayBytes(bytes));
    case FontFileKind::ThingPulse:
        return ReadThingPulseFont(CArrayBytes(bytes));
    case FontFileKind::Vlw:
        // A vlw file is either raw binary or a C header; the ".h" suffix of the path picks which.
        return ReadVlwFont(
            path.endsWith(QLatin1String(".h"), Qt::CaseInsensitive) ? CArrayBytes(bytes) : bytes);
    case FontFileKind::LvglC:
        return ReadLvglSourceFont(bytes);
    case FontFileKind::LvglBin:
        return ReadLvglBinFont(bytes);
    // These kinds have no reader here, matching HasFontFileReader, and fall through to the throw.
    case FontFileKind::GfxFont:
    case FontFileKind::Bdf:
        break;
    }
    throw CoreError(
        "Cannot draw the font file: core reads u8g2, vlw, ThingPulse and LVGL fonts only");
}

QImage FontSheet(const DisplayFont &font) {
    const Extent e = ExtentOf(font);
    constexpr int kColumns = 16, kLabel = 13;
    // At least one cell, so a font without glyphs still gives a picture of nonzero size.
    const int count = std::max<int>(1, int(font.glyphs.size()));
    // Rounds up: 17 glyphs give 2 rows of 16.
    const int rows = (count + kColumns - 1) / kColumns;
    int scale = 4, cellW = 0, cellH = 0;
    // Tries scales 4, 3, 2, 1. A cell holds the true-size box and the scaled box side by side
    // (width * (1 + scale)) plus three pads, and is at least 60 wide for its label. For example,
    // extent 10 by 16 at scale 4 gives cellW 50 + 18 = 68 and cellH 13 + 64 + 12 = 89.
    for (;; --scale) {
        cellW = e.Width() * (1 + scale) + 3 * kPad;
        cellW = std::max(cellW, 60);
        cellH = kLabel + e.Height() * scale + 2 * kPad;
        // The estimate uses all 16 columns even when there are fewer glyphs, so it is never
        // smaller than the real sheet.
        if (scale == 1 || (long long)cellW * kColumns * cellH * rows <= kMaxPixels)
            break;
    }
    QImage sheet(cellW * std::min(count, kColumns), cellH * rows, QImage::Format_Grayscale8);
    // QImage is null when the requested size cannot be allocated.
    if (sheet.isNull())
        throw CoreError("Cannot draw the sheet: the picture is too large");
    sheet.fill(kPaper);
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const DisplayGlyph &glyph = font.glyphs[i];
        const int x = int(i % kColumns) * cellW, y = int(i / kColumns) * cellH;
        // The topmost ink of any glyph (e.top, negative above the origin) lands one pad below the
        // label; the enlarged origin uses the same rule with e.top multiplied by the scale.
        const int trueOrigin = y + kLabel + kPad - e.top,
                  bigOrigin = y + kLabel + kPad - e.top * scale;
        // The true-size picture starts one pad into the cell, and the enlarged one starts after it
        // and a second pad; both are shifted right by -e.left so left-hanging ink stays inside.
        const int trueX = x + kPad - e.left, bigX = x + 2 * kPad + e.Width() - e.left * scale;
        DrawBand(sheet, font, x + kPad, e.Width(), trueOrigin, 1);
        DrawBand(sheet, font, x + 2 * kPad + e.Width(), e.Width() * scale, bigOrigin, scale);
        // A vertical bar at the enlarged pen position, spanning the line height.
        Fill(sheet, bigX, bigOrigin - font.ascent * scale, std::max(1, scale / 2),
             std::max(1, font.lineHeight) * scale, kOrigin); // the pen
        DrawGlyph(sheet, glyph, trueX, trueOrigin, 1);
        DrawGlyph(sheet, glyph, bigX, bigOrigin, scale);
    }
    // Labels are painted in a second pass, after all direct pixel writes; the painter is ended
    // before the image is returned.
    QPainter painter(&sheet);
    painter.setFont(LabelFont());
    painter.setPen(Qt::black);
    for (size_t i = 0; i < font.glyphs.size(); ++i)
        painter.drawText(QRect(int(i % kColumns) * cellW + kPad, int(i / kColumns) * cellH + 1,
                               cellW - kPad, kLabel),
                         Qt::AlignLeft | Qt::AlignTop, CodeLabel(font.glyphs[i].code));
    painter.end();
    return sheet;
}

FontPreview DrawFontPreview(const DisplayFont &font, const QString &text) {
    FontPreview preview;
    std::vector<const DisplayGlyph *> line;
    for (const char32_t code : text.toUcs4()) {
        // Control characters such as line breaks are skipped: they are neither drawn nor reported
        // as missing.
        if (QChar::category(code) == QChar::Other_Control)
            continue;
        if (const DisplayGlyph *glyph = font.Find(code))
            line.push_back(glyph);
        else if (std::find(preview.missing.begin(), preview.missing.end(), code) ==
                 preview.missing.end())
            preview.missing.push_back(code);
    }
    // Same starting box as ExtentOf, but here the horizontal edges follow the running pen, so the
    // box covers the whole laid-out line.
    Extent e{0, -font.ascent, 1, std::max(1, font.lineHeight - font.ascent)};
    int pen = 0;
    for (const DisplayGlyph *glyph : line) {
        if (glyph->width > 0 && glyph->height > 0) {
            e.left = std::min(e.left, pen + glyph->xOffset);
            e.right = std::max(e.right, pen + glyph->xOffset + glyph->width);
            e.top = std::min(e.top, glyph->yOffset);
            e.bottom = std::max(e.bottom, glyph->yOffset + glyph->height);
        }
        pen += glyph->xAdvance;
        e.right = std::max(e.right, pen);
    }
    int scale = 4;
    while (scale > 1 && e.Width() * scale > 4000)
        --scale;
    // Height of the true-size strip with its pads; the enlarged strip is placed below it.
    const int trueH = e.Height() + 2 * kPad;
    QImage image(e.Width() * scale + 2 * kPad, trueH + e.Height() * scale + 2 * kPad,
                 QImage::Format_Grayscale8);
    if (image.isNull())
        throw CoreError("Cannot draw the preview: the picture is too large");
    image.fill(kPaper);
    for (const int s : {1, scale}) {
        // Each strip's origin sits one pad below the strip's top, moved down by -e.top at that
        // strip's scale.
        const int originY = (s == 1 ? kPad : trueH + kPad) - e.top * s;
        const int startX = kPad - e.left * s;
        DrawBand(image, font, startX, (e.right - std::min(0, e.left)) * s, originY, s);
        int x = startX;
        for (const DisplayGlyph *glyph : line) {
            DrawGlyph(image, *glyph, x, originY, s);
            // The pen moves by the glyph's advance times the scale, as in the layout that computed
            // the extent.
            x += glyph->xAdvance * s;
        }
    }
    preview.image = image;
    return preview;
}

QByteArray PngBytes(const QImage &image, const QString &path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into the in-memory buffer; a failure is reported as a FileError naming
    // the target path.
    if (!image.save(&buffer, "PNG"))
        throw FileError("Cannot save", path, QStringLiteral("the PNG encoder failed"));
    return bytes;
}
