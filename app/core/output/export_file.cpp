#include "output/export_file.h"

#include "files/write_file.h"

#include <QFileInfo>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QByteArray LinesBlock(const QStringList &lines) {
    QByteArray block;
    for (const QString &line : lines)
        block += line.toUtf8() + kLineEnd;
    return block;
}

} // namespace

void AppendLinesToFile(const QString &fileName, const QStringList &lines) {
    AppendToFile(fileName, LinesBlock(lines), kLineEnd);
}

QString DoToFile(const QString &fileName, const QString &sourceName, const QStringList &lines) {
    AppendLinesToFile(
        fileName, QStringList{QStringLiteral("/* ") + sourceName + QStringLiteral(" */")} + lines);
    return QFileInfo(fileName).fileName();
}
