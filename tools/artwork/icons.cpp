#include "icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace {

// Every icon is drawn on a 16 x 16 design grid; larger sizes scale it.
constexpr qreal kGrid = 16.0;

const QColor kOutline(40, 48, 72);
const QColor kPaper(255, 255, 255);
const QColor kBlue(44, 110, 210);
const QColor kLightBlue(170, 205, 245);
const QColor kRed(214, 48, 40);
const QColor kGreen(40, 150, 70);
const QColor kYellow(240, 190, 70);
const QColor kBrown(150, 100, 50);
const QColor kGrey(150, 156, 170);

void SetPen(QPainter &p, const QColor &c, qreal width = 1.0) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A sheet with a folded top-right corner.
void Page(QPainter &p, const QRectF &r) {
    const qreal fold = 3.5;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    SetPen(p, kOutline);
    p.setBrush(kPaper);
    p.drawPath(sheet);
    p.drawPolyline(
        QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                   QPointF(r.right(), r.top() + fold)}));
}

// Short text lines on a page.
void PageLines(QPainter &p, qreal left, qreal right, qreal top, int count) {
    SetPen(p, kGrey);
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + 2 * i), QPointF(right - (i % 2), top + 2 * i));
}

void Head(QPainter &p, QPointF tip, QPointF dir, qreal size, const QColor &c) {
    const QPointF d = dir / std::hypot(dir.x(), dir.y());
    const QPointF side(-d.y(), d.x());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(
        QPolygonF({tip, tip - d * size + side * size * 0.7, tip - d * size - side * size * 0.7}));
}

void StraightArrow(QPainter &p, QPointF from, QPointF to, const QColor &c, qreal width = 1.6) {
    const QPointF d = to - from;
    const QPointF unit = d / std::hypot(d.x(), d.y());
    SetPen(p, c, width);
    p.drawLine(from, to - unit * 2.5);
    Head(p, to, d, 3.5, c);
}

// Solid triangle pointing in dir, for the small move buttons.
void MoveTriangle(QPainter &p, QPointF dir) {
    const QPointF c(8, 8);
    const QPointF side(-dir.y(), dir.x());
    p.setPen(QPen(kOutline, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({c + dir * 6, c - dir * 4.5 + side * 6.5, c - dir * 4.5 - side * 6.5}));
}

// Three-quarter circle with a head; clockwise or not.
void TurnArrow(QPainter &p, bool clockwise) {
    const QRectF ring(3, 3, 10, 10);
    SetPen(p, kBlue, 1.8);
    p.setBrush(Qt::NoBrush);
    // Qt angles: counter-clockwise from three o'clock, in 1/16 degree.
    const int start = clockwise ? 180 * 16 : 0;
    const int span = clockwise ? -270 * 16 : 270 * 16;
    p.drawArc(ring, start, span);
    const qreal end = qDegreesToRadians((start + span) / 16.0);
    const QPointF tip(8 + 5 * std::cos(end), 8 - 5 * std::sin(end));
    // Tangent in the direction of travel.
    const qreal sign = clockwise ? -1.0 : 1.0;
    const QPointF tangent(-std::sin(end) * sign, -std::cos(end) * sign);
    Head(p, tip + tangent * 2.0, tangent, 4.0, kBlue);
}

// A hooked arrow turning back to the left (undo), or mirrored to the right (redo).
void HookArrow(QPainter &p, bool redo) {
    if (redo) {
        p.translate(kGrid, 0);
        p.scale(-1, 1);
    }
    SetPen(p, kBlue, 1.8);
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(12.5, 13);
    hook.cubicTo(13.5, 7, 10, 4.5, 5.5, 6.5);
    p.drawPath(hook);
    Head(p, QPointF(2, 8.5), QPointF(-1, 0.6), 4.0, kBlue);
}

// A right triangle and its grey mirror image across a red axis.
void MirrorPair(QPainter &p, const QPolygonF &shape, const QTransform &mirror, QLineF axis) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(shape);
    p.setBrush(kGrey);
    p.drawPolygon(mirror.map(shape));
    SetPen(p, kRed, 1.2);
    p.drawLine(axis);
}

// Mirrored across a horizontal line: top and bottom exchange.
void FlipTopBottom(QPainter &p) {
    MirrorPair(p, QPolygonF({{3, 1.5}, {3, 6.5}, {13, 6.5}}), QTransform(1, 0, 0, -1, 0, 16),
               QLineF(1, 8, 15, 8));
}

// Mirrored across a vertical line: left and right exchange.
void FlipLeftRight(QPainter &p) {
    MirrorPair(p, QPolygonF({{6.5, 3}, {6.5, 13}, {1.5, 13}}), QTransform(-1, 0, 0, 1, 16, 0),
               QLineF(8, 1, 8, 15));
}

// Frame with a small block pushed into one place: (0|1|2) across and down.
void AlignBlock(QPainter &p, int across, int down) {
    SetPen(p, kGrey);
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    const qreal x = 3 + across * 2.5, y = 3 + down * 2.5;
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(x, y, 5, 5));
}

void AlignCenter(QPainter &p) {
    AlignBlock(p, 1, 1);
    SetPen(p, kRed, 0.8);
    p.drawLine(QPointF(8, 2), QPointF(8, 4.5));
    p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
    p.drawLine(QPointF(2, 8), QPointF(4.5, 8));
    p.drawLine(QPointF(11.5, 8), QPointF(14, 8));
}

QFont IconFont(qreal pixels, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qRound(pixels * 8)); // drawn at 8x, scaled down: smooth outlines
    f.setBold(bold);
    return f;
}

// Letter outline as a path, fitted into rect.
QPainterPath LetterPath(const QString &text, const QRectF &rect, bool bold) {
    QPainterPath path;
    path.addText(0, 0, IconFont(rect.height(), bold), text);
    const QRectF b = path.boundingRect();
    const qreal s = std::min(rect.width() / b.width(), rect.height() / b.height());
    QTransform t;
    t.translate(rect.center().x(), rect.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

void Invert(QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawPath(LetterPath(QStringLiteral("A"), QRectF(4, 3.5, 8, 9), true));
}

void Outline(QPainter &p) {
    SetPen(p, kOutline, 1.0);
    p.setBrush(kPaper);
    p.drawPath(LetterPath(QStringLiteral("A"), QRectF(1.5, 1.5, 13, 13), true));
}

void ChooseFont(QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawPath(LetterPath(QStringLiteral("A"), QRectF(0.5, 2, 9, 12), true));
    p.setBrush(kBlue);
    p.drawPath(LetterPath(QStringLiteral("a"), QRectF(9.5, 7, 6, 7), true));
}

void CompressSize(QPainter &p) {
    p.setPen(QPen(kGrey, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(6, 6, 4, 4));
    for (const QPointF &corner :
         {QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5)}) {
        const QPointF towards = QPointF(8, 8) + (corner - QPointF(8, 8)) * 0.35;
        StraightArrow(p, corner, towards, kRed, 1.2);
    }
}

void ChangeSize(QPainter &p) {
    SetPen(p, kGrey);
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 8, 8));
    SetPen(p, kOutline, 1.0);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    StraightArrow(p, QPointF(6, 6), QPointF(13.5, 13.5), kRed, 1.4);
}

void NewPicture(QPainter &p) {
    Page(p, QRectF(3, 1.5, 10, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(4, 12.5), 2.5, 2.5);
}

void OpenPicture(QPainter &p) {
    SetPen(p, kBrown);
    p.setBrush(kYellow.darker(115));
    p.drawPolygon(
        QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{1.5, 13.5}, {4, 7.5}, {15.5, 7.5}, {13.5, 13.5}}));
}

void SavePicture(QPainter &p) {
    SetPen(p, kOutline);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(4, 9.5, 8, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawRect(QRectF(9, 2.5, 2, 3));
}

void CopyPages(QPainter &p, bool withData) {
    Page(p, QRectF(1.5, 1.5, 8.5, 10));
    Page(p, QRectF(6, 5, 8.5, 10));
    if (withData)
        PageLines(p, 7.5, 12.5, 9, 3);
}

void Copy(QPainter &p) {
    CopyPages(p, false);
}
void CopyAll(QPainter &p) {
    CopyPages(p, true);
}

void Paste(QPainter &p) {
    SetPen(p, kOutline);
    p.setBrush(kBrown);
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    p.setBrush(kGrey);
    p.drawRect(QRectF(4, 1.5, 5, 2.5));
    Page(p, QRectF(6.5, 6, 8, 9));
}

// Gear: a toothed ring drawn as one polygon, with a hole.
void Option(QPainter &p) {
    QPolygonF gear;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 4; ++i) {
        const qreal a = 2 * M_PI * (i - 0.5) / (kTeeth * 4);
        const qreal r = (i % 4 < 2) ? 7.0 : 5.2;
        gear << QPointF(8 + r * std::cos(a), 8 + r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(gear);
    path.closeSubpath();
    path.addEllipse(QPointF(8, 8), 2.2, 2.2);
    SetPen(p, kOutline, 0.8);
    p.setBrush(kGrey.lighter(115));
    p.drawPath(path);
}

// A 5 x 7 dot-matrix letter on the left of the design grid.
void MatrixLetter(QPainter &p, qreal left, qreal top, qreal pitch, const QColor &ink) {
    static const char *kRows[] = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c) {
            p.setBrush(kRows[r][c] == '#' ? ink : kLightBlue);
            p.drawRect(QRectF(left + c * pitch, top + r * pitch, pitch - 0.3, pitch - 0.3));
        }
}

void MakeFontData(QPainter &p) {
    MatrixLetter(p, 0.5, 1, 1.6, kOutline);
    StraightArrow(p, QPointF(9, 8), QPointF(15.5, 8), kGreen, 1.8);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(9.5, 11.5, 2, 3));
    p.drawRect(QRectF(12.5, 11.5, 2, 3));
}

void MakeFontLib(QPainter &p) {
    for (int i = 2; i >= 0; --i) {
        SetPen(p, kOutline, 0.8);
        p.setBrush(i == 0 ? kPaper : kLightBlue);
        p.drawRect(QRectF(1.5 + i * 2, 1.5 + i * 2, 9, 9));
    }
    MatrixLetter(p, 3, 2.6, 1.1, kOutline);
    StraightArrow(p, QPointF(9.5, 13), QPointF(15.5, 13), kGreen, 1.4);
}

void Export(QPainter &p) {
    Page(p, QRectF(1.5, 1.5, 9, 13));
    PageLines(p, 3, 8, 5, 4);
    StraightArrow(p, QPointF(7, 10.5), QPointF(15.5, 10.5), kGreen, 1.8);
}

void Circled(QPainter &p, const QString &mark) {
    SetPen(p, kBlue.darker(130), 0.8);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawPath(LetterPath(mark, QRectF(5, 3.5, 6, 9), true));
}

struct IconArt {
    const char *name;
    void (*draw)(QPainter &);
};

// The button icons: toolbars, tool panel, output page and Help menu.
const IconArt kIcons[] = {
    {"new", NewPicture},
    {"open", OpenPicture},
    {"save", SavePicture},
    {"copy", Copy},
    {"paste", Paste},
    {"choose-font", ChooseFont},
    {"option", Option},
    {"make-font-data", MakeFontData},
    {"make-font-lib", MakeFontLib},
    {"copy-all", CopyAll},
    {"export", Export},
    {"move-up", [](QPainter &p) { MoveTriangle(p, QPointF(0, -1)); }},
    {"move-down", [](QPainter &p) { MoveTriangle(p, QPointF(0, 1)); }},
    {"move-left", [](QPainter &p) { MoveTriangle(p, QPointF(-1, 0)); }},
    {"move-right", [](QPainter &p) { MoveTriangle(p, QPointF(1, 0)); }},
    {"flip-vertical", FlipTopBottom},
    {"flip-horizontal", FlipLeftRight},
    {"rotate-ccw", [](QPainter &p) { TurnArrow(p, false); }},
    {"rotate-cw", [](QPainter &p) { TurnArrow(p, true); }},
    {"undo", [](QPainter &p) { HookArrow(p, false); }},
    {"redo", [](QPainter &p) { HookArrow(p, true); }},
    {"align-top-left", [](QPainter &p) { AlignBlock(p, 0, 0); }},
    {"align-top-right", [](QPainter &p) { AlignBlock(p, 2, 0); }},
    {"align-bottom-left", [](QPainter &p) { AlignBlock(p, 0, 2); }},
    {"align-bottom-right", [](QPainter &p) { AlignBlock(p, 2, 2); }},
    {"align-center", AlignCenter},
    {"invert", Invert},
    {"compress-size", CompressSize},
    {"outline", Outline},
    {"change-size", ChangeSize},
    {"help", [](QPainter &p) { Circled(p, QStringLiteral("?")); }},
    {"about", [](QPainter &p) { Circled(p, QStringLiteral("i")); }},
};

QImage RenderIcon(void (*draw)(QPainter &), int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);
    draw(p);
    return image;
}

// Application icon: a rounded dark tile with a white dot-matrix R and one red dot.
void AppIcon(QPainter &p) {
    static const char *kRows[] = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
    QLinearGradient tile(0, 0, 0, kGrid);
    tile.setColorAt(0, QColor(40, 90, 180));
    tile.setColorAt(1, QColor(20, 40, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    const qreal pitch = 1.7, left = 3.8, top = 2.2;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c) {
            const bool on = kRows[r][c] == '#';
            p.setBrush(on ? QColor(255, 255, 255) : QColor(255, 255, 255, 40));
            p.drawEllipse(QPointF(left + c * pitch + 0.7, top + r * pitch + 0.7), 0.7, 0.7);
        }
    p.setBrush(kRed);
    p.drawEllipse(QPointF(left + 4 * pitch + 0.7, top + 6 * pitch + 0.7), 0.8, 0.8);
}

} // namespace

QStringList IconNames() {
    QStringList names;
    for (const IconArt &icon : kIcons)
        names << QString::fromLatin1(icon.name);
    return names;
}

void WriteIcons(ArtOutput &out) {
    for (const IconArt &icon : kIcons)
        for (int size : kIconSizes)
            out.Save(RenderIcon(icon.draw, size),
                     QStringLiteral("icons/%1-%2.png").arg(QLatin1String(icon.name)).arg(size),
                     "png");
    for (int size : kAppIconSizes)
        out.Save(RenderIcon(AppIcon, size), QStringLiteral("app/runeplot-%1.png").arg(size), "png");
}
