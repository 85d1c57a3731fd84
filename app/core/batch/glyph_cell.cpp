#include "batch/glyph_cell.h"

#include "base/pixel_units.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// A rectangle of the canvas, and the ink found in one (inclusive bounds).
using Area = CanvasInk;

const QRgb *CanvasRow(const QImage &canvas, int y) {
    return reinterpret_cast<const QRgb *>(canvas.constBits() +
                                          qsizetype(y) * canvas.bytesPerLine());
}

// Widens `ink` (empty before the first) by a row of ink from `left` to `right` at `y`,
// rows coming top down.
void AddInkRow(Area &ink, int left, int right, int y) {
    if (ink.Empty()) {
        ink = {left, y, right, y};
        return;
    }
    ink.left = std::min(ink.left, left);
    ink.right = std::max(ink.right, right);
    ink.bottom = y;
}

Area FindInk(const QImage &canvas, const Area &area) {
    if (area.Empty())
        return {};
    // Most rows of a glyph's canvas are paper: one comparison with a white row passes them.
    thread_local std::vector<QRgb> white;
    const size_t span = size_t(area.right - area.left + 1);
    if (white.size() < span)
        white.assign(span, 0xFFFFFFFFu);
    Area ink;
    for (int y = area.top; y <= area.bottom; ++y) {
        const QRgb *row = CanvasRow(canvas, y);
        const QRgb *begin = row + area.left;
        const QRgb *end = row + area.right + 1;
        if (std::memcmp(begin, white.data(), span * sizeof(QRgb)) == 0)
            continue;
        const QRgb *first = std::find_if(begin, end, IsInkPixel);
        if (first == end)
            continue;
        const QRgb *last = std::find_if(std::make_reverse_iterator(end),
                                        std::make_reverse_iterator(first), IsInkPixel)
                               .base() -
                           1;
        AddInkRow(ink, int(first - row), int(last - row), y);
    }
    return ink;
}

// The canvases GlyphCellRows reads: its size, the ink within an area, one pixel.
struct RgbCanvas {
    const QImage &image;
    int Width() const { return image.width(); }
    int Height() const { return image.height(); }
    bool Null() const { return image.isNull(); }
    Area Ink(const Area &area) const { return FindInk(image, area); }
    const QRgb *Row(int y) const { return CanvasRow(image, y); }
    static int NextInk(const QRgb *row, int x, int to) {
        while (x <= to && !IsInkPixel(row[x]))
            ++x;
        return x;
    }
};

struct BitsCanvas {
    const BitCanvas &canvas;
    int Width() const { return canvas.width; }
    int Height() const { return canvas.height; }
    bool Null() const { return canvas.bits == nullptr || canvas.width == 0 || canvas.height == 0; }
    const uint8_t *Row(int y) const { return canvas.bits + size_t(y) * size_t(canvas.stride); }

    // The first ink pixel of `row` from x to `to`, a byte at a time; to + 1 when none.
    static int NextInk(const uint8_t *row, int x, int to) {
        while (x <= to) {
            const unsigned byte = row[x >> 3] & (0xFFu >> (x & 7));
            if (byte == 0) {
                x = (x | 7) + 1;
                continue;
            }
            const int found = (x & ~7) + __builtin_clz(byte) - 24;
            return found <= to ? found : to + 1;
        }
        return to + 1;
    }

    // The last ink pixel of `row` from `from` to x; from - 1 when none.
    static int LastInk(const uint8_t *row, int from, int x) {
        while (x >= from) {
            const unsigned byte = row[x >> 3] & (0xFFu << (7 - (x & 7))) & 0xFFu;
            if (byte == 0) {
                x = (x & ~7) - 1;
                continue;
            }
            const int found = (x & ~7) + 7 - __builtin_ctz(byte);
            return found >= from ? found : from - 1;
        }
        return from - 1;
    }

    Area Ink(const Area &area) const {
        if (area.Empty())
            return {};
        Area ink;
        for (int y = area.top; y <= area.bottom; ++y) {
            const uint8_t *row = Row(y);
            const int first = NextInk(row, area.left, area.right);
            if (first > area.right)
                continue;
            AddInkRow(ink, first, LastInk(row, first, area.right), y);
        }
        return ink;
    }
};

struct Shift {
    int dx = 0;
    int dy = 0;
};

// The moves of the alignment buttons, in the terms of their searches: the leftmost
// ink column, one past the rightmost, the top ink row and the lowest.
Shift AlignmentShift(LibAlign align, const Area &ink, int width, int height) {
    const int left = ink.left, rightPos = ink.right + 1, top = ink.top, bottomPos = ink.bottom;
    switch (align) {
    case LibAlign::TopLeft:
        return {-left, -top};
    case LibAlign::TopRight:
        return {width - rightPos, -top};
    case LibAlign::BottomLeft:
        return {-left, height - bottomPos - 1};
    case LibAlign::BottomRight:
        return {width - rightPos, height - bottomPos - 1};
    case LibAlign::Center: {
        const int right = width - rightPos;
        const int down = height - bottomPos; // one more than the blank rows, as centring counts
        return {left > right ? -((left - right) / 2) : (right - left) / 2,
                top > down ? -((top - down) / 2) : (down - top) / 2};
    }
    case LibAlign::NoChange:
        break;
    }
    return {};
}

CellFit FitOfInk(const Area &ink, LibAlign align) {
    if (ink.Empty())
        return {};
    if (align == LibAlign::NoChange)
        return {ink.right + 1, ink.bottom + 1};
    return {ink.right - ink.left + 1, ink.bottom - ink.top + 1};
}

} // namespace

CanvasInk FindCanvasInk(const QImage &canvas) {
    if (canvas.isNull())
        return {};
    return FindInk(canvas, {0, 0, canvas.width() - 1, canvas.height() - 1});
}

CellFit GlyphCellFit(const QImage &canvas, LibAlign align) {
    if (canvas.isNull() || canvas.width() == 0 || canvas.height() == 0)
        return {};
    const QImage rgb =
        canvas.format() == QImage::Format_RGB32 || canvas.format() == QImage::Format_ARGB32
            ? canvas
            : canvas.convertToFormat(QImage::Format_RGB32);
    return FitOfInk(FindInk(rgb, {0, 0, rgb.width() - 1, rgb.height() - 1}), align);
}

namespace {

template <typename Canvas>
std::vector<uint8_t> CellRows(const Canvas &canvas, LibAlign align, int cellWidth, int cellHeight,
                              CellFit *fit, CellShift *cellShift) {
    const int rowBytes = RowBytes(cellWidth);
    std::vector<uint8_t> rows(size_t(rowBytes) * size_t(cellHeight), 0xFF);
    const Area whole{0, 0, canvas.Width() - 1, canvas.Height() - 1};
    if (fit)
        *fit = CellFit{};
    if (cellShift)
        *cellShift = CellShift{};
    if (canvas.Null() || whole.Empty())
        return rows;

    // Trimming: the cell starts at the ink's top-left corner (a canvas without ink
    // stays as drawn).
    const Area drawnInk = canvas.Ink(whole);
    if (fit)
        *fit = FitOfInk(drawnInk, align);
    Area cut = whole;
    if (align != LibAlign::NoChange && !drawnInk.Empty())
        cut = drawnInk;
    cut.right = std::min(cut.right, cut.left + cellWidth - 1);
    cut.bottom = std::min(cut.bottom, cut.top + cellHeight - 1);

    // The alignment moves the ink left in the cell after the cut.
    Shift shift;
    if (align != LibAlign::NoChange) {
        // When the cut kept the whole ink, the ink left is the ink found above.
        const bool keptWhole = !drawnInk.Empty() && cut.left == drawnInk.left &&
                               cut.top == drawnInk.top && cut.right == drawnInk.right &&
                               cut.bottom == drawnInk.bottom;
        const Area ink = keptWhole ? drawnInk : canvas.Ink(cut);
        if (!ink.Empty())
            shift = AlignmentShift(align,
                                   {ink.left - cut.left, ink.top - cut.top, ink.right - cut.left,
                                    ink.bottom - cut.top},
                                   cellWidth, cellHeight);
    }

    // Canvas pixel (x, y) lands on cell pixel (x + dx, y + dy): only those inside the cut
    // and the cell are read.
    const int dx = shift.dx - cut.left, dy = shift.dy - cut.top;
    if (cellShift)
        *cellShift = CellShift{dx, dy};
    const int fromX = std::max(cut.left, -dx), toX = std::min(cut.right, cellWidth - 1 - dx);
    const int fromY = std::max(cut.top, -dy), toY = std::min(cut.bottom, cellHeight - 1 - dy);
    for (int y = fromY; y <= toY; ++y) {
        const auto *row = canvas.Row(y);
        uint8_t *out = rows.data() + size_t(y + dy) * size_t(rowBytes);
        for (int x = Canvas::NextInk(row, fromX, toX); x <= toX;
             x = Canvas::NextInk(row, x + 1, toX)) {
            const int cellX = x + dx;
            out[cellX >> 3] &= uint8_t(~(0x80u >> (cellX & 7)));
        }
    }
    return rows;
}

} // namespace

std::vector<uint8_t> GlyphCellRows(const QImage &canvas, LibAlign align, int cellWidth,
                                   int cellHeight, CellFit *fit, CellShift *cellShift) {
    return CellRows(RgbCanvas{canvas}, align, cellWidth, cellHeight, fit, cellShift);
}

std::vector<uint8_t> GlyphCellRows(const BitCanvas &canvas, LibAlign align, int cellWidth,
                                   int cellHeight, CellFit *fit, CellShift *cellShift) {
    return CellRows(BitsCanvas{canvas}, align, cellWidth, cellHeight, fit, cellShift);
}

CellShift GlyphCellShift(const QImage &canvas, LibAlign align, int cellWidth, int cellHeight) {
    CellShift shift;
    if (canvas.isNull() || canvas.width() == 0 || canvas.height() == 0)
        return shift;
    const QImage rgb =
        canvas.format() == QImage::Format_RGB32 || canvas.format() == QImage::Format_ARGB32
            ? canvas
            : canvas.convertToFormat(QImage::Format_RGB32);
    GlyphCellRows(rgb, align, cellWidth, cellHeight, nullptr, &shift);
    return shift;
}
