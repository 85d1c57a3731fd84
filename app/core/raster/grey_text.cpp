#include "raster/grey_text.h"

#include "output/grey_rows.h"
#include "picture/grey_picture.h"
#include "picture/work_picture.h"
#include "raster/coverage_glyph.h"

#include <QFontMetrics>

#include <algorithm>
#include <vector>

RenderedSize RenderGreyText(const QString &text, const RenderSettings &settings, Hinting hinting,
                            int bits, WorkPicture &picture) {
    CoverageGlyphRenderer renderer(settings.font, hinting);
    std::vector<InkGlyph> glyphs;
    int advance = 0; // the pen's way along the line, the grey glyphs' own advances
    for (const uint code : text.toUcs4()) {
        if (QChar::category(char32_t(code)) == QChar::Other_Control)
            continue;
        glyphs.push_back(renderer.Render(char32_t(code)));
        advance += glyphs.back().xAdvance;
    }
    RenderedSize size = TextCellSize(text, settings);
    // A size that follows the text holds the grey line whole: its advances may add up to
    // more than the 1-bit drawing's.
    if (settings.autoSize && !text.isEmpty())
        size.width = std::max(size.width,
                              kCellRange.Clamp(advance + kOffsetRange.Clamp(settings.adjustWidth)));
    std::vector<uint8_t> coverage(size_t(size.width) * size_t(size.height), 0);
    int penX = kOffsetRange.Clamp(settings.offsetX);
    const int penY =
        kOffsetRange.Clamp(settings.offsetY) + QFontMetrics(RenderingFont(settings.font)).ascent();
    for (const InkGlyph &glyph : glyphs) {
        for (int y = 0; y < glyph.height; ++y) {
            const int cy = penY + glyph.yOffset + y;
            if (cy < 0 || cy >= size.height)
                continue;
            for (int x = 0; x < glyph.width; ++x) {
                const int cx = penX + glyph.xOffset + x;
                if (cx < 0 || cx >= size.width)
                    continue;
                uint8_t &cell = coverage[size_t(cy) * size_t(size.width) + size_t(cx)];
                cell = std::max(cell, uint8_t(glyph.Coverage(x, y)));
            }
        }
        penX += glyph.xAdvance;
    }
    ImportLevels(picture, size.width, size.height, bits, QuantiseCoverage(coverage, bits));
    return size;
}
