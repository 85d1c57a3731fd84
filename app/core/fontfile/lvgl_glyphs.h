#pragma once
// What LVGL's two font formats share: the glyphs' levels packed or run-length coded as
// LVGL decodes them, the character maps, the glyph descriptors' limits, the line
// metrics and the font's C name. The C source (lvgl_writer.h) and the binary font
// (lvgl_bin_writer.h) are written from these.

#include "batch/ink_glyph.h"

#include <QString>

#include <cstdint>
#include <vector>

/// How glyph bitmaps are stored. LVGL decodes its run-length code at 2, 3 and 4 bits a
/// pixel only, and draws 3-bit glyphs only from that code.
enum class LvglCompression {
    None,         ///< the levels one after the other
    Rle,          ///< LVGL's run-length code (bitmap format 2)
    RlePrefilter, ///< the same after each row is XORed with the row above (format 1)
};

struct LvglOptions {
    int bpp = 1; ///< 1, 2, 3, 4 or 8
    LvglCompression compression = LvglCompression::None;
};

/// The depth and compression as LVGL reads them: 3 bits are always compressed (with the
/// prefilter unless `compression` names the plain code). Throws CoreError for a depth
/// LVGL does not draw, and for compression at 1 or 8 bits, which it cannot decode.
LvglOptions SettleLvglOptions(LvglOptions options);

/// The character map kinds, by the values LVGL gives them.
enum class LvglCmapType : uint8_t {
    Format0Full = 0, ///< a byte a code of the range: the glyph id, 0 for none
    SparseFull = 1,  ///< codes listed, each with its id (never smaller here: ids follow codes)
    Format0Tiny = 2, ///< every code of the range, ids consecutive
    SparseTiny = 3,  ///< codes listed, ids consecutive
};

/// One character map. Glyph ids are 1.. in code order (0 is "no glyph").
struct LvglCmap {
    char32_t start = 0;
    int length = 0;  ///< codes start .. start + length - 1
    int firstId = 0; ///< glyph_id_start: the id of the first glyph; 0 for Format0Full
    int glyphs = 0;  ///< glyphs in the range
    LvglCmapType type = LvglCmapType::Format0Tiny;
    /// Format0Full: length + 1 ids (the last always 0, so that a reader that takes one
    /// code past the range reads no further); SparseTiny: code - start of each glyph.
    std::vector<uint16_t> list;
};

/// The most character maps LVGL counts (a 9-bit field).
inline constexpr int kMaxLvglCmaps = 511;

/// The character maps of `glyphs` (ascending codes, each once), chosen by size: the
/// runs of consecutive codes are split into the maps that take the fewest bytes, each
/// the smallest of its kinds: tiny format 0 for a single run, else a sparse list of
/// codes, or a format 0 list of ids when every id fits its byte. A map never covers
/// more than 65,535 codes. Throws CoreError for no glyphs, codes out of order or twice,
/// beyond 65,535 glyphs or 511 maps.
std::vector<LvglCmap> PlanLvglCmaps(const std::vector<InkGlyph> &glyphs);

/// Bits appended most significant first.
class LvglBits {
  public:
    void Append(uint32_t value, int bits);
    /// Fills the last byte with zero bits.
    void Align();
    size_t BitCount() const { return bits_; }
    const std::vector<uint8_t> &Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
    size_t bits_ = 0;
};

/// The glyph's level of each pixel, rows top first: QuantiseLevel(coverage, bpp).
std::vector<uint8_t> LvglLevels(const InkGlyph &glyph, int bpp);

/// Appends the glyph's bitmap as LVGL reads it: the levels one after the other at bpp
/// bits (no row padding), or LVGL's run-length code of them (optionally of the rows
/// XORed with the row above). Nothing for a glyph without pixels.
void AppendLvglBitmap(LvglBits &out, const InkGlyph &glyph, const LvglOptions &options);

/// The glyph descriptor's fields as LVGL stores them.
struct LvglGlyphFields {
    long long advance = 0; ///< adv_w: 1/16 pixel
    long long boxW = 0;
    long long boxH = 0;
    long long ofsX = 0; ///< pen to the box's left
    long long ofsY = 0; ///< baseline up to the box's bottom
};
LvglGlyphFields LvglFieldsOf(const InkGlyph &glyph);

/// Which glyph descriptor the font needs: the default one (20-bit bitmap index, 8.4
/// advance in 12 bits, boxes in a byte, offsets in a signed byte) or the larger one of
/// LV_FONT_FMT_TXT_LARGE (32-bit index and advance, 16-bit boxes and offsets).
enum class LvglDescriptor { Default, Large };

/// Checks every glyph's fields and the bitmap offsets (`bitmapOffsets[i]` the first
/// byte of glyph i) and picks the descriptor. Throws CoreError naming the glyph, the
/// field and the value when even the larger descriptor cannot hold it.
LvglDescriptor ChooseLvglDescriptor(const std::vector<InkGlyph> &glyphs,
                                    const std::vector<size_t> &bitmapOffsets);

/// The font's line as LVGL places it: the line is tall enough for the font's ascent and
/// descent and for every glyph's ink; the base line is measured up from its bottom.
struct LvglMetrics {
    int lineHeight = 0;
    int baseLine = 0;
    int underlinePosition = 0; ///< top of the underline, up from the baseline (negative below)
    int underlineThickness = 0;
};
LvglMetrics LvglMetricsOf(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info,
                          int underlinePosition, int underlineThickness);

/// The font's C name from the output file's name: its base name with every character a C
/// name cannot hold made '_', "font_" before a leading digit, "_font" after a keyword.
QString LvglFontName(const QString &path);

/// "Cannot write <owner> as an LVGL font: <field> <value> is outside <min>..<max>".
[[noreturn]] void ThrowLvglField(const QString &owner, const char *field, long long value,
                                 long long min, long long max);
