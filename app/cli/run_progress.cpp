#include "run_progress.h"

#include "batch/lib_progress.h"

#include <csignal>
#include <cstdio>
#include <iterator>

#include <unistd.h>

namespace {

std::atomic<bool> gStop{false};
std::atomic<int> gSignal{0};

// The signals that ask a run to end: Ctrl+C, kill and timeout's, a closed terminal.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void StopOnSignal(int signal) {
    gSignal = signal;
    gStop = true;
}

} // namespace

TerminalProgress::TerminalProgress() : shown_(isatty(fileno(stderr)) != 0) {
    clock_.start();
}

TerminalProgress::~TerminalProgress() {
    Finish();
}

void TerminalProgress::Update(int done, int total) {
    if (!shown_ || (done < total && clock_.elapsed() < nextDrawMs_))
        return;
    nextDrawMs_ = clock_.elapsed() + 100;
    const QByteArray line = LibProgressLine(done, total, clock_.elapsed()).toUtf8();
    std::fprintf(stderr, "\r%s", line.constData());
    std::fflush(stderr);
    drawn_ = true;
}

void TerminalProgress::Finish() {
    if (drawn_)
        std::fputc('\n', stderr);
    drawn_ = false;
}

InterruptStops::InterruptStops() {
    gStop = false;
    gSignal = 0;
    struct sigaction action {};
    action.sa_handler = StopOnSignal;
    sigemptyset(&action.sa_mask);
    // Once is a request; the second time the default action ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &action, &previous_[i]);
}

InterruptStops::~InterruptStops() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &previous_[i], nullptr);
}

int InterruptStops::ExitStatus() {
    const int signal = gSignal;
    return 128 + (signal != 0 ? signal : SIGINT);
}

const std::atomic<bool> &InterruptStops::Stop() {
    return gStop;
}
