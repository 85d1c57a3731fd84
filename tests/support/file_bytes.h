#pragma once
// Whole files for tests that check what a program left on disk.

#include <QByteArray>
#include <QFile>
#include <QString>

/// The file's bytes; "<missing>" when it cannot be opened, so that a comparison with any
/// expected content fails and says why.
inline QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// Creates or empties the file and writes the bytes; false when any of that fails.
[[nodiscard]] inline bool WriteFileBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}
