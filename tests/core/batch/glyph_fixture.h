#pragma once
// Glyphs for the font file tests: the rasteriser's own, and synthetic boxes of ink whose
// fields sit at or beyond a format's limits.

#include "batch_fixture.h"

#include "base/pixel_units.h"
#include "batch/ink_glyph.h"

#include <QString>

#include <vector>

/// The rasteriser drawing `family` at `pixels` px.
inline RenderSettings PixelSettings(const char *family, int pixels) {
    RenderSettings settings;
    settings.font = PixelFont(family, pixels);
    return settings;
}

/// WenQuanYi Zen Hei at 16 px: Latin and CJK from one font.
inline RenderSettings CjkSettings() {
    return PixelSettings("WenQuanYi Zen Hei", 16);
}

/// The rasteriser's glyph of each character of `text`, in code order, each once.
inline std::vector<InkGlyph> DrawGlyphs(const QString &text, const RenderSettings &settings) {
    InkGlyphRenderer renderer(settings);
    std::vector<InkGlyph> glyphs;
    for (const char32_t code : ListCodePoints(text))
        glyphs.push_back(renderer.Render(code));
    return glyphs;
}

/// A synthetic 1-bit glyph: a full box of ink.
inline InkGlyph Box(char32_t code, int width, int height, int xOffset = 0, int yOffset = 0,
                    int xAdvance = 0) {
    InkGlyph glyph;
    glyph.code = code;
    glyph.width = width;
    glyph.height = height;
    glyph.xOffset = xOffset;
    glyph.yOffset = yOffset;
    glyph.xAdvance = xAdvance;
    glyph.rows.assign(size_t(RowBytes(width)) * size_t(height), 0xFF);
    return glyph;
}

/// The font facts that go with synthetic glyphs: "Test Regular", 16 px, ascent 14,
/// descent 4.
inline InkFontInfo TestFontInfo(int lineSpacing = 20) {
    InkFontInfo info;
    info.family = "Test";
    info.style = "Regular";
    info.pixelSize = 16;
    info.ascent = 14;
    info.descent = 4;
    info.lineSpacing = lineSpacing;
    return info;
}
