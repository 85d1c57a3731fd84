#include "raster/render_text.h"

#include "base/pixel_units.h"
#include "picture/work_picture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstring>

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// The nearest of black and white to a colour, by distance in RGB.
QRgb NearestOfBlackAndWhite(const QColor &colour) {
    const int r = colour.red(), g = colour.green(), b = colour.blue();
    const int toBlack = r * r + g * g + b * b;
    const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    return toBlack <= toWhite ? kBlack : kWhite;
}

// The monochrome form of a drawing made of white paper and black ink: one bit a pixel,
// set for white, table {black, white}.
QImage MonochromeOf(const QImage &drawn) {
    const int width = drawn.width(), height = drawn.height();
    static const QVector<QRgb> table{kBlack, kWhite};
    QImage mono(width, height, QImage::Format_Mono);
    mono.setColorTable(table);
    const size_t lineBytes = static_cast<size_t>(mono.bytesPerLine());
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        uchar *out = mono.scanLine(y);
        std::memset(out, 0, lineBytes);
        for (int x = 0; x < width; ++x)
            if ((in[x] & 0xFFFFFF) == (kWhite & 0xFFFFFF))
                out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
    }
    return mono;
}

// The drawn picture in the storage of another form: paletted forms take the nearest
// entry of their own table.
QImage IntoFormOf(const QImage &drawn, const QImage &like) {
    if (like.format() == QImage::Format_Mono || like.format() == QImage::Format_MonoLSB ||
        like.format() == QImage::Format_Indexed8)
        return drawn.convertToFormat(like.format(), like.colorTable(), Qt::ThresholdDither);
    return drawn.convertToFormat(like.format(), Qt::ThresholdDither);
}

// The rendering font of the font last chosen on this thread. Deriving it anew on every
// keystroke detaches the QFont, and Qt then looks its font engine up again.
const QFont &CachedRenderingFont(const QFont &chosen) {
    struct Cache {
        QFont chosen;
        QFont rendering;
        bool filled = false;
    };
    thread_local Cache cache;
    if (!cache.filled || !(cache.chosen == chosen)) {
        cache.chosen = chosen;
        cache.rendering = RenderingFont(chosen);
        cache.filled = true;
    }
    return cache.rendering;
}

// The canvas of the last rendering on this thread, reused while the size stays: a new
// image would also need a new paint engine.
QImage &Canvas(QSize size) {
    thread_local QImage canvas;
    if (canvas.size() != size)
        canvas = QImage(size, QImage::Format_RGB32);
    return canvas;
}

QImage Draw(const QString &text, const QFont &font, int ascent, const RenderSettings &settings,
            QRgb colour, QSize size) {
    QImage &canvas = Canvas(size);
    canvas.fill(kWhite);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(QColor(colour));
    // The reference point is the top of the text cell: the baseline lies one ascent of the
    // chosen font below it, whatever fallback fonts the glyphs come from.
    painter.drawText(QPointF(kOffsetRange.Clamp(settings.offsetX),
                             kOffsetRange.Clamp(settings.offsetY) + ascent),
                     text);
    return canvas;
}

int WidthOf(const QString &text, const QFontMetrics &metrics) {
    // Qt takes "&" literally without Qt::TextShowMnemonic, so the text is measured as it
    // stands (no doubling of "&" as a mnemonic-aware measurement would need).
    const int width = metrics.boundingRect(QRect(0, 0, 0, 0), 0, text).width();
    return width != 0 ? width : metrics.horizontalAdvance(text);
}

} // namespace

QFont RenderingFont(const QFont &chosen) {
    QFont font = chosen;
    if (chosen.pixelSize() <= 0)
        font.setPixelSize(PixelsForPoints(chosen.pointSizeF()));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

int MeasureTextWidth(const QString &text, const QFont &chosen) {
    return WidthOf(text, QFontMetrics(CachedRenderingFont(chosen)));
}

int LineHeight(const QFont &chosen) {
    const QFontMetrics metrics(CachedRenderingFont(chosen));
    return metrics.ascent() + metrics.descent();
}

namespace {

RenderedSize CellSize(const QString &text, const RenderSettings &settings,
                      const QFontMetrics &metrics) {
    RenderedSize size;
    if (text.isEmpty()) {
        // nothing to draw: the picture and both size values become 0
    } else if (settings.autoSize) {
        size.width =
            kCellRange.Clamp(WidthOf(text, metrics) + kOffsetRange.Clamp(settings.adjustWidth));
        size.height = kCellRange.Clamp(metrics.ascent() + metrics.descent() +
                                       kOffsetRange.Clamp(settings.adjustHeight));
    } else {
        size.width = kCellRange.Clamp(settings.width);
        size.height = kCellRange.Clamp(settings.height);
    }
    return size;
}

} // namespace

RenderedSize TextCellSize(const QString &text, const RenderSettings &settings) {
    return CellSize(text, settings, QFontMetrics(CachedRenderingFont(settings.font)));
}

RenderedSize RenderText(const QString &text, const RenderSettings &settings, WorkPicture &picture) {
    if (settings.drawer)
        return settings.drawer->Draw(text, settings, picture);
    const QFont &font = CachedRenderingFont(settings.font);
    const QFontMetrics metrics(font);
    const RenderedSize size = CellSize(text, settings, metrics);
    const QSize cell(size.width, size.height);
    if (picture.Form() == PictureForm::Monochrome && !cell.isEmpty()) {
        // The usual case, kept quick: every keystroke renders.
        picture.SetImage(MonochromeOf(Draw(text, font, metrics.ascent(), settings,
                                           NearestOfBlackAndWhite(settings.color), cell)));
        return size;
    }
    picture.Resize(0, 0);
    picture.Resize(size.width, size.height);
    if (!picture.IsEmpty())
        picture.SetImage(
            IntoFormOf(Draw(text, font, metrics.ascent(), settings, settings.color.rgb(), cell),
                       picture.Image()));
    return size;
}
