#include "batch/glyph_run_render.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

namespace {

// Scripts whose single characters are drawn from their own glyph, with no shaping
// that could pick another one.
bool IsSimpleScript(QChar::Script script) {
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

bool IsPlain(const QFont &font, const QColor &color) {
    return !font.underline() && !font.strikeOut() && !font.overline() &&
           font.capitalization() == QFont::MixedCase && font.letterSpacing() == 0 &&
           font.wordSpacing() == 0 && color.rgb() == qRgb(0, 0, 0);
}

} // namespace

GlyphRunRenderer::GlyphRunRenderer(const RenderSettings &settings)
    : settings_(settings), font_(RenderingFont(settings.font)), raw_(QRawFont::fromFont(font_)),
      plainFont_(IsPlain(font_, settings.color)) {
    ascent_ = QFontMetrics(font_).ascent();
}

bool GlyphRunRenderer::TakesGlyphRun(const QString &character, bool monochromePicture) const {
    if (!monochromePicture || !plainFont_ || character.size() != 1 || !raw_.isValid())
        return false;
    const QChar c = character.at(0);
    return c.isPrint() && !c.isSurrogate() && c != u'&' && IsSimpleScript(c.script()) &&
           raw_.supportsCharacter(c);
}

RenderedSize GlyphRunRenderer::CanvasSize(QChar character, quint32 glyph) {
    if (!settings_.autoSize)
        return TextCellSize(QString(character), settings_); // a fixed size: nothing measured
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(QList<quint32>{glyph});
    const QRectF box = raw_.boundingRect(glyph);
    const SizeKey key{advances.value(0).x(), box.left(), box.right(), character.isSpace()};
    const auto known = sizes_.find(key);
    if (known != sizes_.end())
        return known->second;
    const RenderedSize size = TextCellSize(QString(character), settings_);
    sizes_.emplace(key, size);
    return size;
}

const QImage &GlyphRunRenderer::DrawCanvas(QChar character) {
    const QVector<quint32> glyphs = raw_.glyphIndexesForString(QString(character));
    const RenderedSize size = CanvasSize(character, glyphs.value(0));
    const int width = size.width;
    const int height = size.height;
    if (width == 0 || height == 0) {
        canvas_ = QImage();
        return canvas_;
    }
    if (canvas_.width() != width || canvas_.height() != height)
        canvas_ = QImage(width, height, QImage::Format_RGB32);
    canvas_.fill(Qt::white);
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});
    QPainter painter(&canvas_);
    painter.setPen(settings_.color);
    painter.drawGlyphRun(QPointF(kOffsetRange.Clamp(settings_.offsetX),
                                 kOffsetRange.Clamp(settings_.offsetY) + ascent_),
                         run);
    return canvas_;
}
