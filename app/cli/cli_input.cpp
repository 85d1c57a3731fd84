#include "cli_input.h"

#include "base/core_error.h"
#include "batch/char_list.h"
#include "cli_errors.h"

#include <QFile>

#include <cstdio>

QByteArray ReadInput(const QString &path) {
    const bool standardInput = path.isEmpty() || path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    QFile file;
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly)
                                      : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw CoreError("Cannot open file " + name.toStdString() + ": " +
                        file.errorString().toStdString());
    const QByteArray bytes = file.read(kMaxInputBytes + 1);
    if (bytes.size() > kMaxInputBytes)
        throw CoreError(name.toStdString() + ": more than " + std::to_string(kMaxInputBytes) +
                        " bytes; font data of that size is not read");
    if (file.error() != QFileDevice::NoError)
        throw CoreError("Cannot read file " + name.toStdString() + ": " +
                        file.errorString().toStdString());
    return bytes;
}

QString ReadListFile(const QString &path, const QString &what) {
    const CharListLoad load = LoadCharList(path);
    const QString note = CharListEncodingNote(load, path);
    if (!note.isEmpty())
        ReportError(what, QStringLiteral("note: ") + note, 0);
    return load.text;
}
