#pragma once
// A font file as its display library reads it back: what the sheet and the preview draw,
// and what the tests compare with the rasteriser's glyphs.

#include <QString>

#include <cstdint>
#include <vector>

/// One glyph as the file holds it. Offsets go from the pen (on the font's origin line)
/// to the top-left corner of the bitmap, y growing downwards.
struct DisplayGlyph {
    char32_t code = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    std::vector<uint8_t> coverage; ///< width x height, 0 paper .. 255 full ink, top row first

    int Coverage(int x, int y) const { return coverage[size_t(y) * size_t(width) + size_t(x)]; }
};

/// A whole font file read back.
struct DisplayFont {
    QString format;                   ///< "u8g2", "vlw", "ThingPulse", "LVGL C", "LVGL binary"
    int bpp = 1;                      ///< bits a pixel the file holds (coverage is spread)
    int ascent = 0;                   ///< line top to the origin line the offsets start from
    int lineHeight = 0;               ///< one line of text to the next, as the library steps
    std::vector<DisplayGlyph> glyphs; ///< in the file's order

    /// The glyph of `code`, or null.
    const DisplayGlyph *Find(char32_t code) const {
        for (const DisplayGlyph &glyph : glyphs)
            if (glyph.code == code)
                return &glyph;
        return nullptr;
    }
};
