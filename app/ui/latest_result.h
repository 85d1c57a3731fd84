#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <thread>
#include <utility>

/// One computation at a time on a thread of its own, its result handed to the owner
/// on the owner's thread: what a dialog line measures while the dialog stays in use.
/// Starting another computation, Stop and the destructor cancel the running one and
/// wait for it; a result that arrives after a newer start, or after the owner is gone,
/// is dropped.
template <typename Result> class LatestResult {
  public:
    /// `owner` receives the results; it outlives this object (make it a member).
    explicit LatestResult(QObject *owner) : owner_(owner) {}
    ~LatestResult() { Stop(); }
    LatestResult(const LatestResult &) = delete;
    LatestResult &operator=(const LatestResult &) = delete;

    /// Runs `compute(cancel)` (returning a Result; it should return early once `cancel`
    /// is set) on a new thread, then `deliver(result)` on the owner's thread.
    template <typename Compute, typename Deliver> void Start(Compute compute, Deliver deliver) {
        Stop();
        const int generation = ++generation_;
        thread_ = std::thread([this, compute = std::move(compute), deliver = std::move(deliver),
                               generation]() mutable {
            Result result = compute(cancel_);
            if (cancel_)
                return;
            QMetaObject::invokeMethod(
                owner_,
                [this, result = std::move(result), deliver = std::move(deliver),
                 generation]() mutable {
                    if (generation == generation_)
                        deliver(std::move(result));
                },
                Qt::QueuedConnection);
        });
    }

    /// Cancels the running computation, if any, and waits for it.
    void Stop() {
        cancel_ = true;
        if (thread_.joinable())
            thread_.join();
        cancel_ = false;
    }

  private:
    QObject *owner_;
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    int generation_ = 0; // which Start a result answers; read on the owner's thread only
};
