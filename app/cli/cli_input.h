#pragma once
// What kerno reads: a file or stdin, whole, within a stated limit.

#include <QByteArray>
#include <QString>

/// Largest input kerno decode and kerno match read: 16 MiB.
constexpr qint64 kMaxInputBytes = 16 * 1024 * 1024;

/// The whole of `path`, or of stdin for "-" or an empty path. Throws CoreError naming
/// the file and the reason when it cannot be read or exceeds kMaxInputBytes.
QByteArray ReadInput(const QString &path);

/// The character list file at `path` (LoadCharList). When it was not read as UTF-8, says
/// which encoding was taken on stderr: `kerno: <what>: note: "l.txt" read as GB18030 (...)`.
/// Throws CoreError as LoadCharList does.
QString ReadListFile(const QString &path, const QString &what);
