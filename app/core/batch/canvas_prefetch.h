#pragma once

#include "raster/render_text.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

/// Glyph-run canvases of a list drawn ahead on a second thread, in list order, so
/// that rasterising the glyph of one entry overlaps making, encoding and writing the
/// cell of the one before. The list is a snapshot: the taker checks that the entry
/// it makes is still the character drawn for it.
class CanvasPrefetch {
  public:
    /// One drawn entry.
    struct Drawn {
        int index = 0;         ///< entry number, from 1
        QChar character;       ///< the entry drawn
        bool glyphRun = false; ///< false: not a glyph-run character; make it the plain way
        QImage canvas;         ///< GlyphRunRenderer::DrawCanvas
    };

    /// Starts drawing the entries of `list` with a renderer of its own.
    CanvasPrefetch(const QString &list, const RenderSettings &settings);
    /// Stops the drawing thread; entries not taken are dropped.
    ~CanvasPrefetch();
    CanvasPrefetch(const CanvasPrefetch &) = delete;
    CanvasPrefetch &operator=(const CanvasPrefetch &) = delete;

    /// The drawing of entry `index`, waiting for it when needed. Entries must be
    /// taken in order; an index beyond the snapshot gives an entry with index 0.
    Drawn Take(int index);

  private:
    void Draw(QString list, RenderSettings settings);
    void DrawEntries(const QString &list, const RenderSettings &settings);

    static constexpr size_t kBatch = 32;  // entries handed over together
    static constexpr size_t kAhead = 128; // entries drawn ahead at most
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Drawn> ready_;
    bool finished_ = false;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};
