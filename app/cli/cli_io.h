#pragma once
// Where kerno's text goes: stdout or a file written whole or not at all.

#include <QString>
#include <QStringList>

/// Writes the lines, each ended by "\n", to stdout. A failure (a full disk, /dev/full) is
/// kept and reported by CloseStdout.
void PrintLines(const QStringList &lines);

/// Flushes and closes stdout. When that or any earlier write to it failed, prints
/// "kerno: standard output: <reason>" and returns the failure status (1) in place of a
/// success; otherwise returns `status`.
int CloseStdout(int status);

/// Writes the lines, each ended by "\n", in UTF-8 to `path` with ReplaceFile: a failure
/// leaves the old file as it was, a device or FIFO is written in place. Throws CoreError
/// naming the file and the system's reason.
void WriteLinesToFile(const QString &path, const QStringList &lines);
