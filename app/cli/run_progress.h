#pragma once
// How a long run shows itself in a terminal and how Ctrl+C ends it.

#include <QElapsedTimer>

#include <atomic>

#include <signal.h>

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

/// While it lives, Ctrl+C (SIGINT), SIGTERM and SIGHUP set Stop() instead of ending the
/// process, so that the run ends after the entry in progress and leaves its files whole;
/// a second signal of the same kind ends the process at once. The flag is cleared when a
/// guard is made. One guard at a time.
class InterruptStops {
  public:
    InterruptStops();
    ~InterruptStops();
    InterruptStops(const InterruptStops &) = delete;
    InterruptStops &operator=(const InterruptStops &) = delete;

    /// Set once a signal came: the run's StopMake.
    static const std::atomic<bool> &Stop();
    /// The exit status of a run the signal stopped, as shells report it: 128 + the
    /// signal's number (130 for Ctrl+C).
    static int ExitStatus();

  private:
    struct sigaction previous_[3];
};
