#pragma once

#include "batch/lib_options.h"

#include <QImage>

#include <cstdint>
#include <vector>

/// The smallest cell that holds a glyph whole: with trimming (every alignment but
/// "No change") the size of its ink, with "No change" the ink's right and bottom
/// edges as drawn (the cell cuts at the right and bottom only). 0 x 0 without ink.
struct CellFit {
    int width = 0;
    int height = 0;
    /// True when a W x H cell cuts some of the glyph's ink.
    bool ClippedBy(int cellWidth, int cellHeight) const {
        return width > cellWidth || height > cellHeight;
    }
};

/// A pixel of a drawn canvas that counts as ink: darker than mid-grey.
inline bool IsInkPixel(QRgb pixel) {
    return pixel != 0xFFFFFFFFu && qGray(pixel) < 128; // most pixels are white: one compare
}

/// The bounds of the ink on a canvas (inclusive); Empty() when there is none.
struct CanvasInk {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left || bottom < top; }
};

/// Where a cell puts the pixels of its canvas: canvas pixel (x, y) lands on cell pixel
/// (x + dx, y + dy). Grey cells place their coverage by the same move.
struct CellShift {
    int dx = 0;
    int dy = 0;
};

/// The ink of a Format_RGB32 (or ARGB32) canvas, as GlyphCellRows finds it.
CanvasInk FindCanvasInk(const QImage &canvas);

/// The CellFit of the glyph on `canvas` (any format; ink is a pixel darker than
/// mid-grey, as GlyphCellRows reads it); a null canvas has no ink.
CellFit GlyphCellFit(const QImage &canvas, LibAlign align);

/// The W x H library cell of a glyph drawn on a canvas, computed on its pixels in one
/// pass instead of through the working picture: trimmed to the ink unless `align` is
/// "No change", cut or extended to W x H at the top-left corner, then moved as the
/// alignment buttons move it (a cell without ink is not moved). The same cell as
/// trimming, cutting and aligning the rendered picture (a test compares both).
///
/// `canvas` is a Format_RGB32 picture in black and white (ink is black); a null
/// canvas is an empty rendering. Returns the raw rows of the cell: ceil(W/8) bytes a
/// row, top row first, leftmost pixel in the most significant bit, a set bit white.
/// Sets `*fit`, when given, to the glyph's GlyphCellFit, found on the same pass, and
/// `*shift` to the move from canvas to cell.
std::vector<uint8_t> GlyphCellRows(const QImage &canvas, LibAlign align, int cellWidth,
                                   int cellHeight, CellFit *fit = nullptr,
                                   CellShift *shift = nullptr);

/// A canvas of one bit a pixel: `width` x `height` pixels in rows `stride` bytes apart,
/// the leftmost pixel in the most significant bit, a set bit ink. Empty (no bits) when
/// either size is 0.
struct BitCanvas {
    const uint8_t *bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

/// GlyphCellRows of the same glyph drawn on a canvas of bits: the same cell, fit and
/// shift as on a Format_RGB32 canvas with black where the bits are set.
std::vector<uint8_t> GlyphCellRows(const BitCanvas &canvas, LibAlign align, int cellWidth,
                                   int cellHeight, CellFit *fit = nullptr,
                                   CellShift *shift = nullptr);

/// The move GlyphCellRows makes from `canvas` (any format) to its W x H cell.
CellShift GlyphCellShift(const QImage &canvas, LibAlign align, int cellWidth, int cellHeight);
