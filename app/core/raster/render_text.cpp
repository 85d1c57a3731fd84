#include "raster/render_text.h"

#include "picture/work_picture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// Points to pixels at 96 dpi, rounded as the original's MulDiv(size, 96, 72).
constexpr int kDotsPerInch = 96;

// The drawn picture in the storage of the working picture: paletted forms take the
// nearest entry of their own table (black or white in the monochrome form).
QImage IntoFormOf(const QImage &drawn, const QImage &like) {
    if (like.format() == QImage::Format_Mono || like.format() == QImage::Format_MonoLSB ||
        like.format() == QImage::Format_Indexed8)
        return drawn.convertToFormat(like.format(), like.colorTable(), Qt::ThresholdDither);
    return drawn.convertToFormat(like.format(), Qt::ThresholdDither);
}

} // namespace

QFont RenderingFont(const QFont &chosen) {
    QFont font = chosen;
    if (chosen.pixelSize() <= 0)
        font.setPixelSize(qRound(chosen.pointSizeF() * kDotsPerInch / 72.0));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

int MeasureTextWidth(const QString &text, const QFont &chosen) {
    const QFontMetrics metrics(RenderingFont(chosen));
    // Qt takes "&" literally without Qt::TextShowMnemonic, so the text is measured as it
    // stands (no doubling of "&" as a mnemonic-aware measurement would need).
    const int width = metrics.boundingRect(QRect(0, 0, 0, 0), 0, text).width();
    return width != 0 ? width : metrics.horizontalAdvance(text);
}

int LineHeight(const QFont &chosen) {
    const QFontMetrics metrics(RenderingFont(chosen));
    return metrics.ascent() + metrics.descent();
}

RenderedSize RenderText(const QString &text, const RenderSettings &settings, WorkPicture &picture) {
    const QFont font = RenderingFont(settings.font);
    const QFontMetrics metrics(font);
    RenderedSize size;
    if (text.isEmpty()) {
        // nothing to draw: the picture and both size values become 0
    } else if (settings.autoSize) {
        size.width = kCellRange.Clamp(MeasureTextWidth(text, font) +
                                      kOffsetRange.Clamp(settings.adjustWidth));
        size.height = kCellRange.Clamp(metrics.ascent() + metrics.descent() +
                                       kOffsetRange.Clamp(settings.adjustHeight));
    } else {
        size.width = kCellRange.Clamp(settings.width);
        size.height = kCellRange.Clamp(settings.height);
    }
    picture.Resize(0, 0);
    picture.Resize(size.width, size.height);
    if (picture.IsEmpty())
        return size;

    QImage canvas(size.width, size.height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(settings.color);
        // The reference point is the top of the text cell: the baseline lies one ascent
        // of the chosen font below it, whatever fallback fonts the glyphs come from.
        painter.drawText(QPointF(kOffsetRange.Clamp(settings.offsetX),
                                 kOffsetRange.Clamp(settings.offsetY) + metrics.ascent()),
                         text);
    }
    picture.SetImage(IntoFormOf(canvas, picture.Image()));
    return size;
}
