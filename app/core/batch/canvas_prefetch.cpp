#include "batch/canvas_prefetch.h"

#include "batch/glyph_run_render.h"

#include <vector>

CanvasPrefetch::CanvasPrefetch(const QString &list, const RenderSettings &settings)
    : thread_(&CanvasPrefetch::Draw, this, list, settings) {}

CanvasPrefetch::~CanvasPrefetch() {
    {
        // Under the lock: set between the drawing thread's check and its wait, the flag's
        // wake-up would be lost and the join below would never return.
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CanvasPrefetch::Draw(QString list, RenderSettings settings) {
    try {
        DrawEntries(list, settings);
    } catch (...) {
        // Whatever is not drawn ahead is made the plain way by the taker.
    }
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

void CanvasPrefetch::DrawEntries(const QString &list, const RenderSettings &settings) {
    GlyphRunRenderer renderer(settings);
    std::vector<Drawn> batch;
    for (int i = 1; i <= list.size() && !cancel_; ++i) {
        Drawn drawn;
        drawn.index = i;
        drawn.character = list.at(i - 1);
        drawn.glyphRun = renderer.TakesGlyphRun(QString(drawn.character), true);
        if (drawn.glyphRun)
            drawn.canvas = renderer.DrawCanvas(drawn.character).copy();
        batch.push_back(std::move(drawn));
        if (batch.size() < kBatch && i < list.size())
            continue;
        // Handed over a batch at a time: one wake-up per batch, not per entry.
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return ready_.size() < kAhead || cancel_; });
        for (Drawn &entry : batch)
            ready_.push_back(std::move(entry));
        batch.clear();
        changed_.notify_all();
    }
}

CanvasPrefetch::Drawn CanvasPrefetch::Take(int index) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        while (!ready_.empty() && ready_.front().index < index)
            ready_.pop_front();
        if (!ready_.empty() || finished_)
            break;
        changed_.notify_all(); // the drawing thread may wait for the room just made
        changed_.wait(lock);
    }
    if (ready_.empty() || ready_.front().index != index)
        return Drawn{};
    Drawn drawn = std::move(ready_.front());
    ready_.pop_front();
    if (ready_.size() <= kAhead - kBatch)
        changed_.notify_all(); // room for the next batch
    return drawn;
}
