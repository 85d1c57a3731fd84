#include "splash.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr int kWidth = 391;
constexpr int kHeight = 243;

// One puff of a cloud: centre and radii in picture pixels.
struct Puff {
    int x, y, rx, ry;
};

// Clouds as data: three banks of overlapping puffs.
constexpr Puff kPuffs[] = {
    {250, 40, 46, 20},  {290, 30, 40, 22},  {330, 44, 44, 18},  {210, 52, 30, 13},
    {60, 150, 56, 22},  {110, 140, 48, 26}, {160, 158, 50, 20}, {20, 165, 40, 16},
    {300, 190, 60, 20}, {350, 178, 46, 24}, {250, 202, 46, 16}, {390, 200, 40, 18},
};

void DrawSky(QPainter &p) {
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(24, 86, 186));
    sky.setColorAt(0.6, QColor(84, 152, 228));
    sky.setColorAt(1.0, QColor(178, 216, 246));
    p.fillRect(0, 0, kWidth, kHeight, sky);
}

void DrawClouds(QPainter &p) {
    p.setPen(Qt::NoPen);
    for (const Puff &puff : kPuffs) {
        QRadialGradient soft(QPointF(puff.x, puff.y), 1.0);
        soft.setCoordinateMode(QGradient::ObjectMode);
        soft.setCenter(0.5, 0.5);
        soft.setFocalPoint(0.5, 0.45);
        soft.setRadius(0.5);
        soft.setColorAt(0.0, QColor(255, 255, 255, 235));
        soft.setColorAt(0.7, QColor(255, 255, 255, 200));
        soft.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(soft);
        p.drawEllipse(QPoint(puff.x, puff.y), puff.rx, puff.ry);
    }
}

// White dot-matrix grid at the left edge, fading out towards the middle.
void DrawDotGrid(QPainter &p) {
    constexpr int kPitch = 9;
    constexpr int kDot = 5;
    constexpr int kFadeEnd = 190;
    p.setPen(Qt::NoPen);
    for (int x = 4; x < kFadeEnd; x += kPitch) {
        const int alpha = 170 * (kFadeEnd - x) / kFadeEnd;
        p.setBrush(QColor(255, 255, 255, alpha));
        for (int y = 4; y < kHeight; y += kPitch)
            p.drawRoundedRect(QRectF(x, y, kDot, kDot), 1.5, 1.5);
    }
}

// Text with a soft white halo, so the black letters stay readable over clouds.
void DrawHaloText(QPainter &p, const QPointF &baseline, const QFont &font, const QString &text,
                  const QColor &colour) {
    QPainterPath path;
    path.addText(baseline, font, text);
    p.setBrush(Qt::NoBrush);
    for (int width : {9, 5}) {
        p.setPen(QPen(QColor(255, 255, 255, width == 9 ? 60 : 140), width, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

qreal Advance(const QFont &font, const QString &text) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path.boundingRect().right();
}

QImage NewSplashCanvas() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawSky(p);
    DrawClouds(p);
    DrawDotGrid(p);
    return image;
}

const QColor kBlack(16, 16, 20);
const QColor kRed(214, 28, 28);

QImage EnglishSplash() {
    QImage image = NewSplashCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont name = ArtFont(QStringLiteral("DejaVu Sans"), 54, true);
    const QFont figure = ArtFont(QStringLiteral("DejaVu Sans"), 84, true);
    const QString word = QStringLiteral("Runeplot");
    const qreal nameWidth = Advance(name, word);
    const qreal left = (kWidth - nameWidth - Advance(figure, QStringLiteral("3")) - 6) / 2 + 8;
    DrawHaloText(p, QPointF(left, 132), name, word, kBlack);
    DrawHaloText(p, QPointF(left + nameWidth + 6, 140), figure, QStringLiteral("3"), kRed);
    return image;
}

QImage ChineseSplash() {
    QImage image = NewSplashCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QString family = QStringLiteral("WenQuanYi Zen Hei");
    const QFont name = ArtFont(family, 84, true);
    const QFont figure = ArtFont(QStringLiteral("DejaVu Serif"), 92, true);
    const QFont edition = ArtFont(family, 30, true);
    const QString word = QStringLiteral("符绘");
    const QString three = QStringLiteral("\u2162"); // Roman numeral three
    const qreal nameWidth = Advance(name, word);
    const qreal left = (kWidth - nameWidth - Advance(figure, three) - 8) / 2 + 8;
    DrawHaloText(p, QPointF(left, 130), name, word, kBlack);
    DrawHaloText(p, QPointF(left + nameWidth + 8, 130), figure, three, kRed);
    const QString editionText = QStringLiteral("增强版");
    DrawHaloText(p, QPointF(left + nameWidth - Advance(edition, editionText) + 4, 172), edition,
                 editionText, kBlack);
    return image;
}

} // namespace

void WriteSplashPictures(ArtOutput &out) {
    out.Save(EnglishSplash(), QStringLiteral("splash/SHOWENG.jpg"), "jpg", 92);
    out.Save(ChineseSplash(), QStringLiteral("splash/SHOWCHN.jpg"), "jpg", 92);
}
