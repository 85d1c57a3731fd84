#pragma once
// GFXfont headers: the font format of the common Arduino display libraries.

#include "batch/ink_glyph.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <vector>

/// How the glyphs are spread over GFXfont structs. A struct covers a contiguous run of
/// codes; a gap of up to `maxPaddedGap` missing codes is filled with zero-size glyphs
/// (cheaper than another struct), a wider gap starts a new struct, and so does a glyph
/// whose bitmap would take the struct's bitmap beyond `maxBitmapBytes` (the 16-bit
/// bitmapOffset reaches 64 KB).
struct GfxSplit {
    size_t maxBitmapBytes = 65536;
    int maxPaddedGap = 2;
};

/// One GFXfont struct: glyphs[firstGlyph..lastGlyph] of the sorted glyph list,
/// codes first..last.
struct GfxRun {
    size_t firstGlyph = 0;
    size_t lastGlyph = 0;
    char32_t first = 0;
    char32_t last = 0;
    size_t bitmapBytes = 0;
};

/// The GFXfont bitmap of a glyph: its rows one after the other without padding, MSB
/// first, the last byte filled up with zero bits.
std::vector<uint8_t> GfxGlyphBitmap(const InkGlyph &glyph);

/// The size of GfxGlyphBitmap(glyph).
size_t GfxBitmapBytes(const InkGlyph &glyph);

/// Checks that every field of every glyph fits the GFXfont types (code and
/// first/last 0..0xFFFF, width, height, xAdvance and the font's yAdvance 0..255,
/// xOffset and yOffset -128..127). Throws CoreError naming the glyph, the field and
/// the value of the first that does not: nothing is ever wrapped.
void CheckGfxFields(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info);

/// The structs for `glyphs`, which are in ascending code order, each code once.
std::vector<GfxRun> PlanGfxRuns(const std::vector<InkGlyph> &glyphs, const GfxSplit &split);

/// The C identifier of the font: family, style and size ("WenQuanYiZenHei_Regular_12pt").
QString GfxFontName(const InkFontInfo &info);

/// The whole header for `glyphs` (ascending codes, each once): the struct definitions
/// under the display libraries' include guard, per struct its bitmap, glyph table and
/// GFXfont, the table of all structs and `<name>_Glyph(code, &font)`, which returns the
/// glyph and its struct or NULL. One struct named `name` when a single one covers the
/// set, else `name_<first code in hex>`. Throws CoreError as CheckGfxFields does.
QByteArray GfxFontHeader(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info,
                         const GfxSplit &split = {});
