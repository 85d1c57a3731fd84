#include "batch/glyph_cell.h"

#include <algorithm>

namespace {

// One byte per pixel of the cell, 1 for ink.
struct InkGrid {
    int width;
    int height;
    std::vector<uint8_t> ink;

    bool At(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)] != 0; }
};

struct InkBox {
    bool empty = true;
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive
};

InkBox FindInk(const QImage &canvas) {
    InkBox box;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (qGray(row[x]) >= 128)
                continue;
            if (box.empty) {
                box = {false, x, y, x, y};
            } else {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = y;
            }
        }
    }
    return box;
}

// The canvas from (originX, originY) on, cut or extended to the cell.
InkGrid CutFromCanvas(const QImage &canvas, int originX, int originY, int width, int height) {
    InkGrid grid{width, height, std::vector<uint8_t>(size_t(width) * size_t(height), 0)};
    const int rows = std::min(height, canvas.height() - originY);
    const int columns = std::min(width, canvas.width() - originX);
    for (int y = 0; y < rows; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(canvas.constScanLine(originY + y));
        for (int x = 0; x < columns; ++x)
            grid.ink[size_t(y) * size_t(width) + size_t(x)] = qGray(row[originX + x]) < 128;
    }
    return grid;
}

InkBox FindInk(const InkGrid &grid) {
    InkBox box;
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            if (grid.At(x, y)) {
                if (box.empty)
                    box = {false, x, y, x, y};
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = y;
            }
    return box;
}

struct Shift {
    int dx = 0;
    int dy = 0;
};

// The moves of the alignment buttons, in the terms of their searches: the leftmost
// ink column, one past the rightmost, the top ink row and the lowest.
Shift AlignmentShift(LibAlign align, const InkBox &ink, int width, int height) {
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

std::vector<uint8_t> RawRows(const InkGrid &grid, Shift shift) {
    const int rowBytes = (grid.width + 7) / 8;
    std::vector<uint8_t> rows(size_t(rowBytes) * size_t(grid.height), 0xFF);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x) {
            const int from = x - shift.dx, fromY = y - shift.dy;
            if (from < 0 || fromY < 0 || from >= grid.width || fromY >= grid.height ||
                !grid.At(from, fromY))
                continue;
            rows[size_t(y) * size_t(rowBytes) + size_t(x / 8)] &= uint8_t(~(0x80u >> (x % 8)));
        }
    return rows;
}

} // namespace

std::vector<uint8_t> GlyphCellRows(const QImage &canvas, LibAlign align, int cellWidth,
                                   int cellHeight) {
    InkBox origin; // no trimming: the canvas as drawn
    if (align != LibAlign::NoChange && !canvas.isNull())
        origin = FindInk(canvas);
    const InkGrid grid = CutFromCanvas(canvas, origin.empty ? 0 : origin.left,
                                       origin.empty ? 0 : origin.top, cellWidth, cellHeight);
    if (align == LibAlign::NoChange)
        return RawRows(grid, {});
    const InkBox ink = FindInk(grid);
    return RawRows(grid, ink.empty ? Shift{} : AlignmentShift(align, ink, cellWidth, cellHeight));
}
