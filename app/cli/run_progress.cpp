#include "run_progress.h"

#include "batch/lib_progress.h"

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

std::atomic<bool> gStop{false};

extern "C" void StopOnInterrupt(int) {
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
    previous_ = std::signal(SIGINT, StopOnInterrupt);
}

InterruptStops::~InterruptStops() {
    std::signal(SIGINT, previous_);
}

const std::atomic<bool> &InterruptStops::Stop() {
    return gStop;
}
