#pragma once
// How a long run shows itself in a terminal and how Ctrl+C ends it.

#include <QElapsedTimer>

#include <atomic>

/// A progress bar on stderr (LibProgressLine), drawn only when stderr is a
/// terminal, at most ten times a second and once more at the end.
class TerminalProgress {
  public:
    TerminalProgress();
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    void Update(int done, int total);
    /// Ends the bar's line, so that what follows starts on a line of its own.
    void Finish();

  private:
    bool shown_;
    bool drawn_ = false;
    qint64 nextDrawMs_ = 0;
    QElapsedTimer clock_;
};

/// While it lives, Ctrl+C (SIGINT) sets Stop() instead of ending the process; the
/// flag is cleared when a guard is made. One guard at a time.
class InterruptStops {
  public:
    InterruptStops();
    ~InterruptStops();
    InterruptStops(const InterruptStops &) = delete;
    InterruptStops &operator=(const InterruptStops &) = delete;

    /// Set once Ctrl+C was pressed: the run's StopMake.
    static const std::atomic<bool> &Stop();

  private:
    void (*previous_)(int);
};
