#pragma once
// Where kerno's text goes: stdout or a file written whole or not at all.

#include <QString>
#include <QStringList>

/// Writes the lines, each ended by "\n", to stdout.
void PrintLines(const QStringList &lines);

/// Writes the lines, each ended by "\n", in UTF-8 to `path` through a temporary file
/// renamed over it, so a failure leaves no partial file. Throws CoreError naming the
/// file and the reason.
void WriteLinesToFile(const QString &path, const QStringList &lines);
