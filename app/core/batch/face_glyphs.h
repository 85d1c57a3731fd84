#pragma once

#include <QByteArray>
#include <QFont>
#include <QRawFont>

#include <cstdint>
#include <memory>
#include <tuple>

/// A font file and the face in it, as fontconfig names them.
struct FontFileFace {
    QByteArray path; ///< empty: no file found
    int index = 0;
};

/// The file fontconfig holds for `family` in `style` (empty: any style) at `pixelSize`
/// (0: any size), after its substitutions.
FontFileFace FindFontFile(const QString &family, const QString &style, int pixelSize = 0);

/// One glyph as FaceGlyphs loaded it: its metrics at the pixel size and its bi-level
/// bitmap (1 bit a pixel, most significant bit first, rows `pitch` bytes apart).
struct FaceGlyph {
    /// The glyph's horizontal metrics as the font engine keeps them, in 26.6 pixels:
    /// the unhinted advance, the advance rounded to whole pixels, and the left and right
    /// edges of the ink box outwards to whole pixels. A text layout measures with these.
    using Metrics = std::tuple<long, long, long, long>;
    Metrics metrics;
    int left = 0; ///< the bitmap's left edge, pixels right of the pen
    int top = 0;  ///< the bitmap's top row, pixels above the baseline
    int width = 0;
    int rows = 0;
    int pitch = 0;
    const uint8_t *bits = nullptr; ///< valid until the next Load
};

/// The glyphs of a font's face loaded straight from FreeType, the way Qt's font engine
/// loads and renders them for bi-level drawing: the same file and face, pixel size,
/// load flags and renderer. A library run draws thousands of glyphs; Qt loads each one
/// twice (once to measure, once to draw), this loads it once and skips the painter.
///
/// Open refuses every font it cannot be sure of (a font that is not an sfnt file, a
/// colour font, a style or stretch Qt would synthesise, a bitmap strike at the size, a
/// size Qt draws as outlines, a face whose tables differ from those Qt reads); those
/// are drawn through Qt. GlyphRunRenderer still compares its first drawings with Qt's
/// and stops using this on a difference. After a glyph fails to load every later Load
/// fails too (Qt may change its flags after such an error).
///
/// One FaceGlyphs belongs to one thread (it has its own FreeType library).
class FaceGlyphs {
  public:
    /// `font` is the rendering font (pixel size, no anti-aliasing) and `raw` the font
    /// engine Qt draws it with. Null when the face cannot be loaded here as Qt would.
    static std::unique_ptr<FaceGlyphs> Open(const QFont &font, const QRawFont &raw);
    ~FaceGlyphs();
    FaceGlyphs(const FaceGlyphs &) = delete;
    FaceGlyphs &operator=(const FaceGlyphs &) = delete;

    /// Loads and renders `glyph`. False when FreeType fails or gives a bitmap that is
    /// not bi-level (Qt then decides how to draw it).
    bool Load(quint32 glyph, FaceGlyph &out);

  private:
    struct Face;
    explicit FaceGlyphs(std::unique_ptr<Face> face);
    std::unique_ptr<Face> face_;
};
