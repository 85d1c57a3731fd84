#pragma once
// The one way the tests start the kerno binary. Each test target that runs it defines
// KERNO_PATH, the path of the binary it was built with.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#ifndef KERNO_PATH
#error "KERNO_PATH must name the kerno binary"
#endif

/// Starts kerno with the arguments. Set the process up beforehand (working folder,
/// environment, files); the caller waits for it, or signals it first.
inline void StartKerno(QProcess &process, const QStringList &args) {
    process.start(QStringLiteral(KERNO_PATH), args);
}

/// What a kerno run left behind once it was waited for.
struct KernoOutcome {
    bool finished = false; ///< it ended within the time given
    bool crashed = false;  ///< it ended by a signal, not by exiting
    int exitCode = -1;     ///< the exit code (meaningless when it crashed)
    QString out;
    QString err;
};

/// Starts kerno in `process` and waits up to `timeoutMs` for its end.
inline KernoOutcome RunKerno(QProcess &process, const QStringList &args, int timeoutMs = 60000) {
    StartKerno(process, args);
    KernoOutcome outcome;
    outcome.finished = process.waitForFinished(timeoutMs);
    outcome.crashed = process.exitStatus() != QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

/// RunKerno with a process of its own, started in the current folder.
inline KernoOutcome RunKerno(const QStringList &args, int timeoutMs = 60000) {
    QProcess process;
    return RunKerno(process, args, timeoutMs);
}
