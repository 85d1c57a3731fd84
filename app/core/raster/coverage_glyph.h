#pragma once
// Anti-aliased glyphs: a character drawn by FreeType as 8-bit coverage, straight from the
// font file fontconfig names for the rendering font, at its pixel size.

#include "base/grey_levels.h"
#include "batch/ink_glyph.h"

#include <QFont>

#include <cstdint>
#include <memory>

/// FreeType's load flags for a grey hinting: none FT_LOAD_NO_HINTING, light
/// FT_LOAD_TARGET_LIGHT, full FT_LOAD_TARGET_NORMAL, each with FT_LOAD_NO_BITMAP (a
/// bitmap strike would give bi-level pixels). Mono has no grey flags: 0.
int32_t CoverageLoadFlags(Hinting hinting);

/// FreeType's coverage bitmap of one glyph as it rendered it: `width` x `rows` bytes
/// (0 paper .. 255 full ink) at `buffer`, rows `pitch` bytes apart, its top-left pixel
/// `left` pixels right of the pen and `top` pixels above the baseline. The pixels around
/// the glyph's coverage are 0.
struct CoverageBitmap {
    const uint8_t *buffer = nullptr; ///< null: the glyph loaded but gave no grey bitmap
    int width = 0;
    int rows = 0;
    int pitch = 0;
    int left = 0;
    int top = 0;
    int advance = 0; ///< pen movement after the glyph, whole pixels
};

/// Draws single characters as coverage. The face is the file fontconfig gives for the
/// family and style the rendering font resolved to, at the pixel size; a character that
/// face lacks comes from the file fontconfig picks for that character (as the platform
/// falls back), and a character no font holds is blank.
///
/// One renderer belongs to one thread (it has its own FreeType library).
class CoverageGlyphRenderer {
  public:
    /// `chosen` as RenderSettings::font holds it (points become pixels at 96 dpi);
    /// `hinting` None, Light or Full.
    CoverageGlyphRenderer(const QFont &chosen, Hinting hinting);
    ~CoverageGlyphRenderer();
    CoverageGlyphRenderer(const CoverageGlyphRenderer &) = delete;
    CoverageGlyphRenderer &operator=(const CoverageGlyphRenderer &) = delete;

    /// The glyph of `code` cropped to its coverage (the pixels above 0), offsets from
    /// the pen on the baseline, the advance rounded to whole pixels; `coverage` holds
    /// the levels and `rows` the 1-bit form (coverage >= 128). A glyph without coverage,
    /// or one no face holds, is 0 x 0.
    InkGlyph Render(char32_t code);

    /// The bitmap Render crops, uncropped: false when no face holds `code` or it fails to
    /// load. Valid until the next call.
    bool RenderBitmap(char32_t code, CoverageBitmap &out);

    int PixelSize() const { return pixelSize_; }

  private:
    struct Faces;
    std::unique_ptr<Faces> faces_;
    int pixelSize_ = 0;
};
