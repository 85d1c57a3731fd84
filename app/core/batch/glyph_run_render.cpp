/*
 * Turns one character into a drawn canvas or a one-bit-a-pixel library cell. The fast path reads
 * the glyph's bitmap straight from FaceGlyphs; the fallback draws a QGlyphRun through QPainter.
 * While facesToCheck_ is above zero, each face-drawn canvas is redrawn through Qt and compared.
 * One mismatch drops face_, and every later glyph then goes through Qt. Canvas sizes are cached
 * per glyph shape when autoSize is on. canvas_, bits_ and faceCharacter_ are reused between calls,
 * so a returned canvas stays valid only until the next draw.
 */
#include "batch/glyph_run_render.h"

#include "batch/glyph_cell.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>

namespace {

// Scripts whose single characters are drawn from their own glyph, with no shaping
// that could pick another one.
bool IsSimpleScript(QChar::Script script) {
    // The script is that of the single character; Common covers digits and punctuation.
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Hangul:
        return true;
    default:
        return false;
    }
}

// Only an undecorated, unspaced black font is drawn from the face's bits, which are written as
// pure black pixels.
bool IsPlain(const QFont &font, const QColor &color) {
    return !font.underline() && !font.strikeOut() && !font.overline() &&
           font.capitalization() == QFont::MixedCase && font.letterSpacing() == 0 &&
           font.wordSpacing() == 0 && color.rgb() == qRgb(0, 0, 0);
}

} // namespace

GlyphRunRenderer::GlyphRunRenderer(const RenderSettings &settings)
    : settings_(settings), font_(RenderingFont(settings.font)), raw_(QRawFont::fromFont(font_)),
      plainFont_(IsPlain(font_, settings.color)) {
    // The ascent is added to the pen's y so that an offset of 0 puts the top of the ascent on the
    // canvas's first row.
    ascent_ = QFontMetrics(font_).ascent();
    if (plainFont_)
        face_ = FaceGlyphs::Open(font_, raw_);
}

GlyphRunRenderer::~GlyphRunRenderer() = default;

// Only a single, printable, non-surrogate character of a simple script that the raw font holds
// takes this path, and only in a monochrome picture with no drawer set. '&' is left out too.
bool GlyphRunRenderer::TakesGlyphRun(const QString &character, bool monochromePicture) const {
    if (!monochromePicture || !plainFont_ || character.size() != 1 || !raw_.isValid() ||
        settings_.drawer)
        return false;
    const QChar c = character.at(0);
    return c.isPrint() && !c.isSurrogate() && c != u'&' && IsSimpleScript(c.script()) &&
           raw_.supportsCharacter(c);
}

QPoint GlyphRunRenderer::Pen() const {
    // Offsets are clamped as the cell settings clamp them, then y is moved down to the baseline.
    return {kOffsetRange.Clamp(settings_.offsetX), kOffsetRange.Clamp(settings_.offsetY) + ascent_};
}

template <typename Key>
RenderedSize GlyphRunRenderer::SizeFor(std::map<Key, RenderedSize> &sizes, const Key &key,
                                       QChar character) {
    // With autoSize off, nothing is cached: every call measures again through TextCellSize.
    if (!settings_.autoSize)
        return TextCellSize(QString(character), settings_); // a fixed size: nothing measured
    const auto known = sizes.find(key);
    if (known != sizes.end())
        return known->second;
    const RenderedSize size = TextCellSize(QString(character), settings_);
    sizes.emplace(key, size);
    return size;
}

RenderedSize GlyphRunRenderer::CanvasSize(QChar character, quint32 glyph) {
    if (!settings_.autoSize)
        return SizeFor(sizes_, SizeKey{}, character);
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(QList<quint32>{glyph});
    const QRectF box = raw_.boundingRect(glyph);
    return SizeFor(sizes_,
                   SizeKey{advances.value(0).x(), box.left(), box.right(), character.isSpace()},
                   character);
}

const QImage &GlyphRunRenderer::DrawCanvas(QChar character) {
    const quint32 glyph = raw_.glyphIndexesForString(QString(character)).value(0);
    // Cleared first, so HorizontalAdvance uses the cache only when the face drew this very
    // character.
    faceCharacter_ = QChar();
    if (face_ && DrawFaceGlyph(character, glyph)) {
        if (facesToCheck_ > 0)
            CheckFaceGlyph(character, glyph);
        return canvas_;
    }
    // Reached without face_, or when the face cannot load the glyph.
    DrawGlyphRun(glyph, CanvasSize(character, glyph));
    return canvas_;
}

// The canvas of `size`, white.
void GlyphRunRenderer::ClearCanvas(RenderedSize size) {
    if (size.width == 0 || size.height == 0) {
        // A zero size gives a null canvas, which GlyphCellRows reads as an empty rendering.
        canvas_ = QImage();
        return;
    }
    // A canvas of the same size is refilled in place rather than allocated again.
    if (canvas_.width() != size.width || canvas_.height() != size.height)
        canvas_ = QImage(size.width, size.height, QImage::Format_RGB32);
    canvas_.fill(Qt::white);
}

void GlyphRunRenderer::DrawGlyphRun(quint32 glyph, RenderedSize size) {
    ClearCanvas(size);
    if (canvas_.isNull())
        return;
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    QPainter painter(&canvas_);
    painter.setPen(settings_.color);
    // Pen() is the baseline origin; the run's glyph sits at (0, 0) relative to it.
    painter.drawGlyphRun(Pen(), run);
}

int GlyphRunRenderer::HorizontalAdvance(QChar character) {
    const auto measure = [this, character] {
        return QFontMetrics(font_).horizontalAdvance(QString(character));
    };
    // The cached advance is keyed by face metrics, so it is valid only for the character the face
    // loaded last.
    if (character != faceCharacter_ || faceCharacter_.isNull())
        return measure();
    const auto known = faceAdvances_.find(faceMetrics_);
    if (known != faceAdvances_.end())
        return known->second;
    return faceAdvances_.emplace(faceMetrics_, measure()).first->second;
}

bool GlyphRunRenderer::DrawFaceGlyph(QChar character, quint32 glyph) {
    FaceGlyph loaded;
    if (!face_->Load(glyph, loaded))
        return false;
    faceCharacter_ = character;
    faceMetrics_ = loaded.metrics;
    ClearCanvas(SizeFor(faceSizes_, FaceSizeKey{loaded.metrics, character.isSpace()}, character));
    if (canvas_.isNull())
        return true;
    // The glyph's bits set black, as the raster engine draws a bi-level glyph in a black
    // pen; what falls outside the canvas is lost.
    const QPoint origin = Pen() + QPoint(loaded.left, -loaded.top);
    // The row and column bounds clip the glyph to the canvas. An origin of (-2, 5) starts reading
    // at glyph column 2 and stops at canvas height minus 5 rows.
    const int fromRow = std::max(0, -origin.y());
    const int toRow = std::min(loaded.rows, canvas_.height() - origin.y());
    const int fromColumn = std::max(0, -origin.x());
    const int toColumn = std::min(loaded.width, canvas_.width() - origin.x());
    uchar *const canvasBits = canvas_.bits();
    const qsizetype stride = canvas_.bytesPerLine();
    for (int row = fromRow; row < toRow; ++row) {
        const uint8_t *bits = loaded.bits + size_t(row) * size_t(loaded.pitch);
        auto *pixels =
            reinterpret_cast<QRgb *>(canvasBits + (origin.y() + row) * stride) + origin.x();
        for (int column = fromColumn; column < toColumn; ++column) {
            const uint8_t byte = bits[column >> 3];
            if (byte == 0) { // eight blank pixels
                // Together with the loop's ++column, this jumps to the next multiple of 8.
                column |= 7;
                continue;
            }
            if (byte & (0x80 >> (column & 7)))
                pixels[column] = qRgb(0, 0, 0);
        }
    }
    return true;
}

std::vector<uint8_t> GlyphRunRenderer::CellRows(QChar character, LibAlign align, int cellWidth,
                                                int cellHeight, CellFit *fit, CellShift *shift) {
    // While comparisons remain, the cell is made from the RGB canvas so that DrawCanvas can check
    // it.
    if (!face_ || facesToCheck_ > 0) // still compared with Qt's drawing: on the canvas
        return GlyphCellRows(DrawCanvas(character), align, cellWidth, cellHeight, fit, shift);
    const quint32 glyph = raw_.glyphIndexesForString(QString(character)).value(0);
    faceCharacter_ = QChar();
    FaceGlyph loaded;
    if (!face_->Load(glyph, loaded)) {
        DrawGlyphRun(glyph, CanvasSize(character, glyph));
        // A glyph the face cannot load is drawn through Qt, with the same canvas size Qt's path
        // uses.
        return GlyphCellRows(canvas_, align, cellWidth, cellHeight, fit, shift);
    }
    faceCharacter_ = character;
    faceMetrics_ = loaded.metrics;
    const RenderedSize size =
        SizeFor(faceSizes_, FaceSizeKey{loaded.metrics, character.isSpace()}, character);
    // The same pen position and size as DrawFaceGlyph, but written as bits, so GlyphCellRows never
    // reads RGB pixels.
    return GlyphCellRows(DrawFaceBits(loaded, size), align, cellWidth, cellHeight, fit, shift);
}

// The glyph's bits on a canvas of `size` with the pen where DrawFaceGlyph puts it, one bit
// a pixel; what falls outside the canvas is lost.
BitCanvas GlyphRunRenderer::DrawFaceBits(const FaceGlyph &loaded, RenderedSize size) {
    if (size.width == 0 || size.height == 0)
        return {};
    const int stride = (size.width + 7) / 8;
    // Zeroed each time, because glyph bytes are ORed in and a zero bit means paper.
    bits_.assign(size_t(stride) * size_t(size.height), 0);
    const QPoint origin = Pen() + QPoint(loaded.left, -loaded.top);
    const int fromRow = std::max(0, -origin.y());
    const int toRow = std::min(loaded.rows, size.height - origin.y());
    const int fromColumn = std::max(0, -origin.x());
    const int toColumn = std::min(loaded.width, size.width - origin.x());
    if (fromColumn >= toColumn)
        return {bits_.data(), size.width, size.height, stride};
    // A byte of the glyph at a time, its pixels outside the canvas masked off, shifted to
    // where it lands: over at most two bytes of the canvas row.
    for (int row = fromRow; row < toRow; ++row) {
        const uint8_t *from = loaded.bits + size_t(row) * size_t(loaded.pitch);
        uint8_t *to = bits_.data() + size_t(origin.y() + row) * size_t(stride);
        // Masking keeps only the columns from fromColumn up to toColumn - 1 inside each glyph
        // byte.
        for (int byte = fromColumn >> 3; byte <= (toColumn - 1) >> 3; ++byte) {
            unsigned pixels = from[byte];
            if (pixels == 0)
                continue;
            const int first = byte * 8;
            if (first < fromColumn)
                pixels &= 0xFFu >> (fromColumn - first);
            if (first + 8 > toColumn)
                pixels &= (0xFFu << (first + 8 - toColumn)) & 0xFFu;
            if (pixels == 0)
                continue;
            const int x = origin.x() + first; // may be negative: only masked pixels lie there
            // The modulo is folded to 0..7 for negative x as well. For x = -3, shift is 5 and at
            // is -1. Masking has left only the low five bits, so high is 0 and only low, which is
            // pixels << 3, is written into byte 0.
            const int shift = ((x % 8) + 8) % 8;
            const int at = (x - shift) / 8;
            const unsigned high = pixels >> shift, low = (pixels << (8 - shift)) & 0xFFu;
            // When shift is 0, low is always 0, so at + 1 is never written past a byte-aligned
            // end.
            if (high)
                to[at] |= uint8_t(high);
            if (low)
                to[at + 1] |= uint8_t(low);
        }
    }
    return {bits_.data(), size.width, size.height, stride};
}

void GlyphRunRenderer::CheckFaceGlyph(QChar character, quint32 glyph) {
    const QImage ours = canvas_;
    // Without this, ClearCanvas would reuse the same-sized image and `ours` would share the data
    // being redrawn.
    canvas_ = QImage(); // so that drawing through Qt does not write into `ours`
    DrawGlyphRun(glyph, CanvasSize(character, glyph));
    if (ours != canvas_) {
        // One difference ends the fast path for good: every later glyph is drawn through Qt.
        face_.reset();
        faceCharacter_ = QChar();
        return;
    }
    // Only glyphs with ink count as checked, so blank glyphs such as the space never use up the
    // comparisons.
    if (!FindCanvasInk(canvas_).Empty())
        --facesToCheck_;
}
