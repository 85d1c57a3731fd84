#pragma once
// Grey library cells: a glyph's coverage placed in the W x H cell where the 1-bit cell
// has the same glyph.

#include "batch/glyph_cell.h"
#include "batch/ink_glyph.h"
#include "batch/lib_cell.h"
#include "raster/coverage_glyph.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

/// The pen position of the rasteriser's drawing of one character: the left edge at
/// offsetX, the baseline one ascent below offsetY (each offset clamped as RenderText
/// clamps it).
QPoint RenderPen(const RenderSettings &settings);

/// The `width` x `height` coverages of a cell holding `glyph` with its pen at `pen`;
/// what falls outside the cell is cut.
std::vector<uint8_t> PlaceCoverage(const InkGlyph &glyph, QPoint pen, int width, int height);

/// The code point a library entry draws: its one character (a surrogate pair is one);
/// 0 for an empty entry, a control character or more than one character.
char32_t EntryCodePoint(const QString &entry);

/// Makes the grey cells of a library, one thread's worth: each entry's glyph drawn as
/// coverage with the cell's hinting and moved by the shift that made its 1-bit cell.
class GreyCellMaker {
  public:
    explicit GreyCellMaker(const LibCellSettings &cell);

    /// The W x H levels (at cell.bpp) of `entry`'s cell.
    std::vector<uint8_t> Levels(const QString &entry, CellShift shift);

    /// The W x H coverages of `entry`'s cell.
    std::vector<uint8_t> Coverage(const QString &entry, CellShift shift);

  private:
    CoverageGlyphRenderer renderer_;
    QPoint pen_;
    int width_;
    int height_;
    std::array<uint8_t, 256> levelOf_; // QuantiseLevel of every coverage at the cell's depth
};
