#include "info_pictures.h"

#include <bitweave/Matrix.h>

#include <QPainter>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 110;

// The 16-colour palette every picture is reduced to, in the usual order.
const QVector<QRgb> kPalette16 = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

QColor Pal(int index) {
    return QColor(kPalette16[index]);
}

const QColor kInk = Pal(4);       // navy
const QColor kGridLine = Pal(7);  // silver
const QColor kHighlight = Pal(9); // red
const QColor kPath = Pal(2);      // green
const QColor kReturn = Pal(8);    // grey
const QColor kText = Pal(0);

struct CellGrid {
    int left, top, cols, rows, cell;
    QRect Cell(int col, int row) const {
        return QRect(left + col * cell, top + row * cell, cell, cell);
    }
    QPoint Centre(int col, int row) const { return Cell(col, row).center(); }
    int Right() const { return left + cols * cell; }
    int Bottom() const { return top + rows * cell; }
};

QFont SmallFont() {
    return ArtFont(QStringLiteral("DejaVu Sans"), 10, false, false);
}
QFont DigitFont() {
    return ArtFont(QStringLiteral("DejaVu Sans"), 9, true, false);
}
QFont BoxFont() {
    return ArtFont(QStringLiteral("DejaVu Sans Mono"), 12, false, false);
}

// Upper-case hexadecimal with "0x" and at least the given number of digits.
QString HexC(unsigned v, int digits) {
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(digits, u'0');
}
QString Hex2(unsigned v) {
    return HexC(v, 2);
}
QString Hex4(unsigned v) {
    return HexC(v, 4);
}

// Cells filled by fill (an invalid colour leaves the cell white), then the grid lines.
void DrawCells(QPainter &p, const CellGrid &g, const std::function<QColor(int, int)> &fill) {
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            const QColor colour = fill(c, r);
            if (colour.isValid())
                p.fillRect(g.Cell(c, r), colour);
        }
    p.setPen(kGridLine);
    for (int c = 0; c <= g.cols; ++c)
        p.drawLine(g.left + c * g.cell, g.top, g.left + c * g.cell, g.Bottom());
    for (int r = 0; r <= g.rows; ++r)
        p.drawLine(g.left, g.top + r * g.cell, g.Right(), g.top + r * g.cell);
}

// Hexadecimal digit in a cell, black on light colours and white on dark ones.
void DrawCellDigit(QPainter &p, const CellGrid &g, int col, int row, int value, QColor under) {
    p.setFont(DigitFont());
    p.setPen(qGray(under.rgb()) < 128 ? Pal(15) : kText);
    p.drawText(g.Cell(col, row), Qt::AlignCenter, QString::number(value, 16).toUpper());
}

void DrawArrow(QPainter &p, QPoint from, QPoint to, const QColor &colour) {
    p.setPen(colour);
    p.setBrush(colour);
    p.drawLine(from, to);
    const QPointF dir = QPointF(to - from) / std::max(1.0, QLineF(from, to).length());
    const QPointF side(-dir.y(), dir.x());
    const QPointF tip(to);
    const QPolygonF head({tip, tip - dir * 5 + side * 3, tip - dir * 5 - side * 3});
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
}

void DrawReturn(QPainter &p, QPoint from, QPoint to) {
    p.setPen(QPen(kReturn, 1, Qt::DotLine));
    p.drawLine(from, to);
}

// The scan path: arrows along the first two rows, left to right, with the
// dotted way back to the start of the next row.
void DrawRowScan(QPainter &p, const CellGrid &g) {
    const int inset = g.cell / 2 - 1;
    for (int r = 0; r < 2; ++r) {
        const QPoint start = g.Centre(0, r) + QPoint(-inset, 0);
        const QPoint end = g.Centre(g.cols - 1, r) + QPoint(inset, 0);
        DrawArrow(p, start, end, kPath);
        DrawReturn(p, end, g.Centre(0, r + 1) + QPoint(-inset, 0));
    }
}

// The scan path along the edges, for grids with digits in their cells:
// pixels left to right (arrow over the grid), rows top to bottom (arrow at
// its left).
void DrawEdgeScan(QPainter &p, const CellGrid &g) {
    DrawArrow(p, QPoint(g.left + 1, g.top - 5), QPoint(g.Right() - 1, g.top - 5), kPath);
    DrawArrow(p, QPoint(g.left - 6, g.top + 1), QPoint(g.left - 6, g.Bottom() - 1), kPath);
}

// Down the first two columns, top to bottom, then back to the top of the next.
void DrawColumnScan(QPainter &p, const CellGrid &g) {
    const int inset = g.cell / 2 - 1;
    for (int c = 0; c < 2; ++c) {
        const QPoint start = g.Centre(c, 0) - QPoint(0, inset);
        const QPoint end = g.Centre(c, g.rows - 1) + QPoint(0, inset);
        DrawArrow(p, start, end, kPath);
        DrawReturn(p, end, g.Centre(c + 1, 0) - QPoint(0, inset));
    }
}

void DrawEquals(QPainter &p, int left, int middle) {
    p.fillRect(left, middle - 5, 16, 3, kText);
    p.fillRect(left, middle + 2, 16, 3, kText);
}

// The result box: lines of C text, the first highlightChars of line 0 in red
// (the byte whose bits the picture spells out).
void DrawResultBox(QPainter &p, const QRect &box, const QStringList &lines, int highlightChars) {
    p.setPen(kText);
    p.setBrush(Pal(15));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setBrush(Qt::NoBrush);
    p.setFont(BoxFont());
    const QFontMetrics fm(BoxFont());
    const int lineHeight = fm.height() + 1;
    int y = box.top() + (box.height() - lineHeight * int(lines.size())) / 2 + fm.ascent();
    for (int i = 0; i < lines.size(); ++i, y += lineHeight) {
        const int x = box.left() + 8;
        const QString &line = lines[i];
        const int split = i == 0 ? highlightChars : 0;
        p.setPen(kHighlight);
        p.drawText(x, y, line.left(split));
        p.setPen(kText);
        p.drawText(x + fm.horizontalAdvance(line.left(split)), y, line.mid(split));
    }
}

QImage NewInfoCanvas() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Pal(15));
    return image;
}

// Every colour drawn is one of the 16, and nothing is antialiased, so the
// reduction is exact.
QImage To16Colours(const QImage &image) {
    return image.convertToFormat(QImage::Format_Indexed8, kPalette16, Qt::ThresholdDither);
}

// ---- Monochrome formats 0 to 3 --------------------------------------------

struct MonoFormat {
    bool vertical;
    bool reversed;
};
constexpr std::array<MonoFormat, 4> kMonoFormats = {
    {{false, false}, {false, true}, {true, false}, {true, true}}};

// The three inked pixels as (column, row).
constexpr std::array<std::array<int, 2>, 3> kInkHorizontal = {{{0, 0}, {6, 0}, {15, 0}}};
constexpr std::array<std::array<int, 2>, 3> kInkVertical = {{{0, 0}, {0, 6}, {1, 7}}};

struct MonoGlyph {
    bool ink[8][16] = {};
};

MonoGlyph GlyphFor(const MonoFormat &f) {
    MonoGlyph g;
    for (const auto &px : f.vertical ? kInkVertical : kInkHorizontal)
        g.ink[px[1]][px[0]] = true;
    return g;
}

// Byte k of the scan: eight pixels, the first in the most significant bit,
// or in the least significant bit when the order is reversed.
uint8_t MonoByte(const MonoGlyph &g, const MonoFormat &f, int k) {
    uint8_t byte = 0;
    for (int i = 0; i < 8; ++i) {
        const bool set = f.vertical ? g.ink[i][k] : g.ink[k / 2][(k % 2) * 8 + i];
        if (set)
            byte |= f.reversed ? uint8_t(1u << i) : uint8_t(0x80u >> i);
    }
    return byte;
}

// "1"/"0" for the first byte's pixels along the grid's edge, with b7 and b0
// marking where the most and least significant bits sit.
void DrawMonoBits(QPainter &p, const CellGrid &g, const MonoGlyph &glyph, const MonoFormat &f) {
    p.setFont(SmallFont());
    const QString first = f.reversed ? QStringLiteral("b0") : QStringLiteral("b7");
    const QString last = f.reversed ? QStringLiteral("b7") : QStringLiteral("b0");
    for (int i = 0; i < 8; ++i) {
        const bool set = f.vertical ? glyph.ink[i][0] : glyph.ink[0][i];
        const QRect cell = g.Cell(f.vertical ? 0 : i, f.vertical ? i : 0);
        const QRect label = f.vertical ? QRect(cell.left() - 13, cell.top(), 12, cell.height())
                                       : QRect(cell.left(), cell.top() - 13, cell.width(), 12);
        p.setPen(kHighlight);
        p.drawText(label, Qt::AlignCenter, set ? QStringLiteral("1") : QStringLiteral("0"));
    }
    p.setPen(kText);
    if (f.vertical) {
        p.drawText(QRect(g.left - 22, g.top - 13, 24, 12), Qt::AlignCenter, first);
        p.drawText(QRect(g.left - 22, g.top + 8 * g.cell + 1, 24, 12), Qt::AlignCenter, last);
    } else {
        p.drawText(QRect(g.left - 22, g.top - 13, 20, 12), Qt::AlignRight | Qt::AlignVCenter,
                   first);
        p.drawText(QRect(g.left + 8 * g.cell + 3, g.top - 13, 20, 12),
                   Qt::AlignLeft | Qt::AlignVCenter, last);
    }
    // Frame round the first byte's eight pixels.
    p.setPen(kHighlight);
    const QRect frame = f.vertical ? QRect(g.left, g.top, g.cell, 8 * g.cell)
                                   : QRect(g.left, g.top, 8 * g.cell, g.cell);
    p.drawRect(frame);
}

QImage MonoPicture(const MonoFormat &f) {
    QImage image = NewInfoCanvas();
    QPainter p(&image);
    const CellGrid grid{26, f.vertical ? 18 : 30, 16, 8, 9};
    const MonoGlyph glyph = GlyphFor(f);
    DrawCells(p, grid, [&](int c, int r) { return glyph.ink[r][c] ? kInk : QColor(); });
    if (f.vertical)
        DrawColumnScan(p, grid);
    else
        DrawRowScan(p, grid);
    DrawMonoBits(p, grid, glyph, f);
    DrawEquals(p, grid.Right() + 10, grid.top + grid.rows * grid.cell / 2);
    QStringList lines;
    lines << Hex2(MonoByte(glyph, f, 0)) + QLatin1Char(',') + Hex2(MonoByte(glyph, f, 1)) +
                 QLatin1Char(',');
    lines << Hex2(MonoByte(glyph, f, 2)) + QLatin1Char(',') + Hex2(MonoByte(glyph, f, 3)) +
                 QLatin1Char(',');
    lines << QStringLiteral("......");
    DrawResultBox(p, QRect(grid.Right() + 36, grid.top, kWidth - grid.Right() - 42, 72), lines, 4);
    p.end();
    return To16Colours(image);
}

// ---- NES tiles, formats 4 and 5 ----------------------------------------------

// Colour numbers of one 8 x 8 tile; rows not listed are colour 0.
using Tile = std::array<std::array<int, 8>, 8>;

// Plane bytes of a tile: plane b holds bit b of every pixel's colour number,
// one byte per row from the top, the leftmost pixel in the most significant bit.
std::vector<uint8_t> TilePlanes(const Tile &tile, int planes) {
    std::vector<uint8_t> bytes(size_t(planes) * 8, 0);
    for (int b = 0; b < planes; ++b)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (tile[r][c] >> b & 1)
                    bytes[size_t(b) * 8 + r] |= uint8_t(0x80u >> c);
    return bytes;
}

// Display colour of a colour number: white for 0, then darker and brighter
// colours, so neighbouring numbers stand apart.
QColor TileColour(int number, int colours) {
    static const int k4[] = {15, 11, 9, 4};
    static const int k16[] = {15, 11, 14, 10, 13, 7, 9, 12, 3, 6, 2, 5, 1, 8, 4, 0};
    return Pal(colours == 4 ? k4[number] : k16[number]);
}

QImage TilePicture(const Tile &tile, int planes) {
    const int colours = 1 << planes;
    QImage image = NewInfoCanvas();
    QPainter p(&image);
    const CellGrid grid{26, planes == 2 ? 28 : 10, 8, 8, planes == 2 ? 10 : 12};
    DrawCells(p, grid, [&](int c, int r) { return TileColour(tile[r][c], colours); });
    if (planes == 2) {
        DrawRowScan(p, grid); // the bit rows above spell the colour numbers
    } else {
        for (int r = 0; r < 8; ++r) {
            const bool coloured =
                std::any_of(tile[r].begin(), tile[r].end(), [](int n) { return n != 0; });
            for (int c = 0; coloured && c < 8; ++c)
                DrawCellDigit(p, grid, c, r, tile[r][c], TileColour(tile[r][c], colours));
        }
        DrawEdgeScan(p, grid);
    }
    const std::vector<uint8_t> bytes = TilePlanes(tile, planes);
    if (planes == 2) {
        // Bits of row 0 in each plane, over the grid.
        p.setFont(SmallFont());
        for (int b = 0; b < planes; ++b) {
            const int y = grid.top - 26 + b * 12;
            p.setPen(kText);
            p.drawText(QRect(2, y, grid.left - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("b%1").arg(b));
            p.setPen(kHighlight);
            for (int c = 0; c < 8; ++c)
                p.drawText(QRect(grid.Cell(c, 0).left(), y, grid.cell, 12), Qt::AlignCenter,
                           QString::number(tile[0][c] >> b & 1));
        }
    }
    p.setPen(kHighlight);
    p.drawRect(QRect(grid.left, grid.top, 8 * grid.cell, grid.cell));
    DrawEquals(p, grid.Right() + 12, grid.top + grid.rows * grid.cell / 2);
    // One line per plane: its first bytes.
    QStringList lines;
    for (int b = 0; b < planes; ++b)
        lines << Hex2(bytes[size_t(b) * 8]) + QLatin1Char(',') + Hex2(bytes[size_t(b) * 8 + 1]) +
                     QLatin1Char(',') + Hex2(bytes[size_t(b) * 8 + 2]) + QStringLiteral(",...");
    lines << QStringLiteral("......");
    const int boxLeft = grid.Right() + 40;
    DrawResultBox(p, QRect(boxLeft, grid.top, kWidth - boxLeft - 6, grid.rows * grid.cell), lines,
                  4);
    p.end();
    return To16Colours(image);
}

// Colour numbers as the engine gives them to a row of colours A B C D D C B A
// with A the background: new colours take 3, 2, 1, 0, then the background
// moves to 0.
Tile Nes4Tile() {
    Tile t{};
    t[0] = {0, 2, 1, 3, 3, 1, 2, 0};
    return t;
}

Tile Nes16Tile() {
    Tile t{};
    t[0] = {0, 1, 2, 3, 4, 5, 6, 7};
    t[1] = {8, 9, 10, 11, 12, 13, 14, 15};
    return t;
}

// ---- GBA Mode4 bitmap, format 6 ------------------------------------------------

// 15-bit palette word of a colour: red in the low five bits, blue in the high.
unsigned Gba15(QRgb c) {
    return unsigned(qRed(c) * 31 / 255) | unsigned(qGreen(c) * 31 / 255) << 5 |
           unsigned(qBlue(c) * 31 / 255) << 10;
}

QImage GbaPicture() {
    constexpr int kCols = 8, kRows = 4;
    const int pixels[kRows][kCols] = {{0, 1, 1, 0, 0, 1, 1, 0},
                                      {1, 0, 0, 1, 1, 0, 0, 1},
                                      {1, 1, 1, 1, 1, 1, 1, 1},
                                      {1, 0, 0, 1, 1, 0, 0, 1}};
    const QRgb palette[2] = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    QImage image = NewInfoCanvas();
    QPainter p(&image);
    const CellGrid grid{26, 26, kCols, kRows, 13};
    DrawCells(p, grid, [&](int c, int r) { return QColor(palette[pixels[r][c]]); });
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            DrawCellDigit(p, grid, c, r, pixels[r][c], QColor(palette[pixels[r][c]]));
    DrawEdgeScan(p, grid);
    // Palette entries under the picture: index, swatch.
    p.setFont(SmallFont());
    for (int i = 0; i < 2; ++i) {
        const int x = grid.left + i * 48;
        p.setPen(kText);
        p.drawText(QRect(x, grid.Bottom() + 8, 14, 12), Qt::AlignCenter, QString::number(i));
        p.setBrush(QColor(palette[i]));
        p.drawRect(x + 16, grid.Bottom() + 8, 12, 11);
        p.setBrush(Qt::NoBrush);
    }
    p.setPen(kHighlight);
    p.drawRect(QRect(grid.left, grid.top, 2 * grid.cell, grid.cell));
    DrawEquals(p, grid.Right() + 14, 56);
    // Palette words, then width and height, then the pixels two to a word.
    QStringList lines;
    lines << Hex4(Gba15(palette[0])) + QLatin1Char(',') + Hex4(Gba15(palette[1])) +
                 QStringLiteral(",...");
    lines << Hex4(kCols) + QLatin1Char(',') + Hex4(kRows) + QLatin1Char(',');
    lines << Hex4(unsigned(pixels[0][0] | pixels[0][1] << 8)) + QLatin1Char(',') +
                 Hex4(unsigned(pixels[0][2] | pixels[0][3] << 8)) + QStringLiteral(",...");
    lines << QStringLiteral("......");
    const int boxLeft = grid.Right() + 42;
    DrawResultBox(p, QRect(boxLeft, 18, kWidth - boxLeft - 6, 76), lines, 0);
    p.end();
    return To16Colours(image);
}

// Pixel values whose NES colours are all different, one per colour number in
// the order the engine meets them (value 0 is the background colour 0x0E).
constexpr uint8_t kNes16Values[16] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 12, 14, 15, 16, 19, 20, 21};
constexpr uint8_t kNes4Values[4] = {0, 3, 2, 4}; // number 0 the background

bool SameBytes(const char *what, const std::vector<uint8_t> &shown, const uint8_t *engine,
               uint32_t engineSize) {
    if (engine && engineSize == shown.size() && std::equal(shown.begin(), shown.end(), engine))
        return true;
    std::fprintf(stderr, "runeplot_artgen: %s: the picture's bytes differ from the engine's\n",
                 what);
    return false;
}

bool MonoMatchesEngine(size_t index) {
    const MonoFormat &f = kMonoFormats[index];
    const MonoGlyph glyph = GlyphFor(f);
    std::vector<uint8_t> packed(16, 0); // 2 bytes a row, set bit = ink
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 16; ++c)
            if (glyph.ink[r][c])
                packed[size_t(r) * 2 + size_t(c) / 8] |= uint8_t(0x80u >> (c % 8));
    std::vector<uint8_t> shown;
    for (int k = 0; k < 16; ++k)
        shown.push_back(MonoByte(glyph, f, k));
    Matrix matrix(packed.data(), uint32_t(packed.size()), 16, 8);
    matrix.SetOperation(f.vertical ? 1 : 0, f.reversed ? 1 : 0, 0);
    const bool made = matrix.CreativeOutData();
    return SameBytes(qPrintable(QStringLiteral("INFO%1").arg(index)), shown,
                     made ? matrix.GetBuffPoint() : nullptr, matrix.GetBuffSize());
}

bool TileMatchesEngine(const char *what, const Tile &tile, int planes, const uint8_t *values) {
    std::vector<uint8_t> indexed;
    for (const auto &row : tile)
        for (int number : row)
            indexed.push_back(values[number]);
    Matrix matrix(indexed.data(), uint32_t(indexed.size()), 8, 8);
    const bool made = planes == 2 ? matrix.DoColorMode() : matrix.DoColorMode(16);
    return SameBytes(what, TilePlanes(tile, planes), made ? matrix.GetColorBuffPoint() : nullptr,
                     matrix.GetColorBuffSize());
}

} // namespace

bool InfoBytesMatchEngine() {
    bool same = true;
    for (size_t i = 0; i < kMonoFormats.size(); ++i)
        same = MonoMatchesEngine(i) && same;
    same = TileMatchesEngine("INFO4", Nes4Tile(), 2, kNes4Values) && same;
    same = TileMatchesEngine("INFO5", Nes16Tile(), 4, kNes16Values) && same;
    return same;
}

void WriteInfoPictures(ArtOutput &out) {
    for (size_t i = 0; i < kMonoFormats.size(); ++i)
        out.Save(MonoPicture(kMonoFormats[i]), QStringLiteral("info/INFO%1.png").arg(i), "png");
    out.Save(TilePicture(Nes4Tile(), 2), QStringLiteral("info/INFO4.png"), "png");
    out.Save(TilePicture(Nes16Tile(), 4), QStringLiteral("info/INFO5.png"), "png");
    out.Save(GbaPicture(), QStringLiteral("info/INFO6.png"), "png");
}
