#pragma once

#include "batch/lib_options.h"

#include <QImage>

#include <cstdint>
#include <vector>

/// The W x H library cell of a glyph drawn on a canvas, computed on its pixels in one
/// pass instead of through the working picture: trimmed to the ink unless `align` is
/// "No change", cut or extended to W x H at the top-left corner, then moved as the
/// alignment buttons move it (a cell without ink is not moved). The same cell as
/// trimming, cutting and aligning the rendered picture (a test compares both).
///
/// `canvas` is a Format_RGB32 picture in black and white (ink is black); a null
/// canvas is an empty rendering. Returns the raw rows of the cell: ceil(W/8) bytes a
/// row, top row first, leftmost pixel in the most significant bit, a set bit white.
std::vector<uint8_t> GlyphCellRows(const QImage &canvas, LibAlign align, int cellWidth,
                                   int cellHeight);
