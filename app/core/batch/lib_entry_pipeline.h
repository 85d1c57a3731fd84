#pragma once

#include "batch/lib_cell.h"
#include "batch/lib_entry.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class GlyphRunRenderer;
class WorkPicture;

/// The cells of a list made ahead on worker threads and handed to one taker in list
/// order. Each worker draws with a renderer of its own, made in its thread (Qt keeps
/// a FreeType face per thread, so the workers rasterise side by side), takes the
/// entries a batch at a time and stays at most a fixed number of entries ahead of the
/// taker, so memory does not grow with the list.
///
/// Workers make every entry the way the taker would (MakeLibCell): glyph runs where
/// the renderer takes them, RenderText for the rest (a character another font holds,
/// a line break, ...). The list is a snapshot: the taker checks that an entry is
/// still the character made for it, and makes it itself when not.
class LibEntryPipeline {
  public:
    /// One entry as a worker left it.
    struct Made {
        bool made = false;         ///< false: make it on the taker's thread
        std::vector<uint8_t> rows; ///< the W x H cell's raw rows (GlyphCellRows)
        LibEntry entry;            ///< index, character, fit; what `finish` added
    };

    /// Runs on a worker after an entry's cell is made, with the cell imported into a
    /// monochrome picture of that worker. Called on several threads at once.
    using Finish = std::function<void(LibEntry &entry, WorkPicture &cell)>;

    /// Starts `threads` workers on `list` (no worker when `threads` is 0: every
    /// entry then comes back unmade). `finish` may be null.
    LibEntryPipeline(const QString &list, const LibCellSettings &cell, int threads, Finish finish);
    /// Stops the workers; entries not taken are dropped.
    ~LibEntryPipeline();
    LibEntryPipeline(const LibEntryPipeline &) = delete;
    LibEntryPipeline &operator=(const LibEntryPipeline &) = delete;

    /// Entry `index` (from 1), waiting for it when needed. Entries are taken one
    /// after the other, 1, 2, 3, ...; an index outside the snapshot comes back unmade.
    Made Take(int index);

    /// The worker count for a request: `requested` when above 0, else one per core.
    static int ThreadCount(int requested);

  private:
    struct Chunk {
        int number = -1;
        bool ready = false;
        std::vector<Made> entries;
    };

    void Work();
    std::vector<Made> MakeChunk(int number, GlyphRunRenderer *renderer, WorkPicture &picture);

    static constexpr int kBatch = 32; // entries a worker takes at once
    static constexpr int kRing = 24;  // batches made ahead of the taker at most
    const QString list_;
    const LibCellSettings cell_;
    const Finish finish_;
    const int chunkCount_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Chunk> ring_;
    int nextChunk_ = 0;  // the next batch a worker claims
    int takerChunk_ = 0; // the batch the taker is in; those before are free
    bool cancel_ = false;
    std::vector<std::thread> workers_;
};
