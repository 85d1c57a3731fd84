#pragma once
// Reading the files the program takes in, each up to a stated size.

#include <QByteArray>
#include <QString>

/// Reads the whole file at `path`, which may be a regular file, a FIFO or a device, but no
/// more than `limit` bytes. `verb` starts the message ("Cannot open", "Cannot read").
/// When `magic` is not empty the file must start with it, or the read stops there and the
/// bytes read so far are returned (so a device that never ends is not read to its limit).
/// Throws CoreError naming the file and the reason: the system's reason when it cannot be
/// opened or read, "no such file", or that it is larger than the limit, naming the limit.
QByteArray ReadFileUpTo(const QString &path, qint64 limit, const char *verb,
                        const QByteArray &magic = {});

/// `bytes` as a short English size: "256 MiB", "4 KiB", "100 bytes".
QString ByteSizeText(qint64 bytes);
