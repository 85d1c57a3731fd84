#include "cli_io.h"

#include "cli_errors.h"
#include "core_error.h"

#include <QSaveFile>

#include <cstdio>

namespace {

QByteArray Joined(const QStringList &lines) {
    QByteArray text;
    for (const QString &line : lines) {
        text += line.toUtf8();
        text += '\n';
    }
    return text;
}

} // namespace

int ReportError(const QString &what, const QString &reason, int status) {
    std::fprintf(stderr, "kerno: %s: %s\n", what.toUtf8().constData(), reason.toUtf8().constData());
    return status;
}

void PrintLines(const QStringList &lines) {
    const QByteArray text = Joined(lines);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

void WriteLinesToFile(const QString &path, const QStringList &lines) {
    QSaveFile file(path);
    const QByteArray text = Joined(lines);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw CoreError("Cannot create file " + path.toStdString() + ": " +
                        file.errorString().toStdString());
}
