#pragma once

#include "batch/glyph_cell.h"
#include "batch/lib_cell.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

/// The cells every glyph of a list needs, measured over the whole list on the
/// library run's worker threads: what a proposed cell would clip, and the cell that
/// holds every glyph.
class LibListFit {
  public:
    /// Measures every entry of `list` as the run would make it with `settings` (its
    /// W and H are not used). `threads` as LibRun::threads. Setting `cancel` ends the
    /// measuring early; the fit is then of the entries measured.
    static LibListFit Measure(const QString &list, const LibCellSettings &settings, int threads = 0,
                              const std::atomic<bool> *cancel = nullptr);

    /// Entries whose glyph a W x H cell would cut.
    int ClippedBy(int cellWidth, int cellHeight) const;

    /// The smallest cell that holds every glyph, each side kept within 0..500.
    CellFit Holding() const;

    /// Entries measured.
    int Count() const { return int(fits_.size()); }

  private:
    struct Size {
        uint16_t width, height;
    };
    std::vector<Size> fits_;
    CellFit holding_;
};

/// What the automatic size makes of a proposed cell: the proposal when it clips
/// nothing, else a cell that holds every glyph (each side the larger of the two).
struct LibAutoCell {
    CellFit cell;          ///< the cell to use
    CellFit proposed;      ///< what the sampled entries proposed
    int proposedClips = 0; ///< entries the proposed cell would clip
};
LibAutoCell SettleAutoCell(const LibListFit &fit, int proposedWidth, int proposedHeight);
