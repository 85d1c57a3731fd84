#pragma once

#include "batch/face_glyphs.h"
#include "batch/glyph_cell.h"
#include "raster/render_text.h"

#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QString>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

/// What RenderText draws for one character, drawn as a glyph run: the glyph is looked
/// up in the font once and drawn without text layout, which a library run of
/// thousands of characters notices. A test compares the library cells made this way
/// with those made through RenderText over the whole GB2312 list.
///
/// Only what is sure to give the same pixels is drawn this way (TakesGlyphRun): one
/// character of a simple script that the font itself holds, in black, into a
/// monochrome picture, with no underline, strike-out, overline, spacing or case
/// change. Everything else (a line break, a character the platform would take from
/// another font, Arabic, a coloured font, ...) is left to RenderText.
///
/// Where it can, the renderer loads the glyph straight from the font file (FaceGlyphs)
/// instead of through Qt, which loads each glyph twice; its first glyphs with ink are
/// drawn both ways and compared, and any difference sends every glyph through Qt.
///
/// One renderer belongs to one thread.
class GlyphRunRenderer {
  public:
    explicit GlyphRunRenderer(const RenderSettings &settings);
    ~GlyphRunRenderer();

    /// True when `character` is drawn as a glyph run into a monochrome picture.
    bool TakesGlyphRun(const QString &character, bool monochromePicture) const;

    /// RenderText's picture for a `character` that TakesGlyphRun, as a black and white
    /// Format_RGB32 canvas of the size RenderText chooses (null when that size is
    /// empty). Valid until the next call.
    const QImage &DrawCanvas(QChar character);

    /// GlyphCellRows of DrawCanvas's picture of `character`, made from the glyph's bits
    /// without the picture where the glyph comes from the face (once the drawings
    /// compared with Qt's have all agreed).
    std::vector<uint8_t> CellRows(QChar character, LibAlign align, int cellWidth, int cellHeight,
                                  CellFit *fit = nullptr, CellShift *shift = nullptr);

    /// QFontMetrics::horizontalAdvance of `character` in the rendering font. Right after
    /// DrawCanvas drew it from the face, looked up by its metrics (measured once for
    /// each set); otherwise measured.
    int HorizontalAdvance(QChar character);

    /// True while glyphs are loaded straight from the font file (FaceGlyphs): the face
    /// could be opened as Qt opens it and every drawing compared so far was Qt's.
    bool DrawsFromFace() const { return face_ != nullptr; }

  private:
    QPoint Pen() const;
    template <typename Key>
    RenderedSize SizeFor(std::map<Key, RenderedSize> &sizes, const Key &key, QChar character);
    RenderedSize CanvasSize(QChar character, quint32 glyph);
    void ClearCanvas(RenderedSize size);
    void DrawGlyphRun(quint32 glyph, RenderedSize size);
    bool DrawFaceGlyph(QChar character, quint32 glyph);
    BitCanvas DrawFaceBits(const FaceGlyph &loaded, RenderedSize size);
    void CheckFaceGlyph(QChar character, quint32 glyph);

    RenderSettings settings_;
    QFont font_;     // the rendering font: pixel size at 96 dpi, no anti-aliasing
    QRawFont raw_;   // the same font engine as font_, for glyph lookups
    bool plainFont_; // black, no decoration or spacing that a glyph run would miss
    int ascent_;
    QImage canvas_;             // reused while the size stays the same
    std::vector<uint8_t> bits_; // CellRows' canvas of a face glyph, one bit a pixel
    // RenderText's size of a one-glyph text depends on the glyph's horizontal metrics
    // (advance, left and right edges of its box; an overhang widens the measure) and on
    // whether it is a space (trailing spaces are not measured): each set is measured
    // through the text layout once, and the thousands of glyphs that share it after
    // that cost a lookup.
    using SizeKey = std::tuple<qreal, qreal, qreal, bool>;
    std::map<SizeKey, RenderedSize> sizes_;
    // The glyphs loaded straight from the face (null when Qt draws them all), with the
    // sizes keyed by the raw metrics those measures are made from. The first glyphs
    // with ink are also drawn through Qt; on any difference the face is dropped.
    std::unique_ptr<FaceGlyphs> face_;
    using FaceSizeKey = std::tuple<FaceGlyph::Metrics, bool>;
    std::map<FaceSizeKey, RenderedSize> faceSizes_;
    std::map<FaceGlyph::Metrics, int> faceAdvances_;
    // The character DrawCanvas last drew from the face and its metrics.
    QChar faceCharacter_;
    FaceGlyph::Metrics faceMetrics_;
    int facesToCheck_ = 16;
};
