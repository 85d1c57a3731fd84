#include "output/export_file.h"

#include "files/write_file.h"
#include "output/source_text.h"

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

QString DoToFile(const QString &fileName, const QString &sourceName, const QStringList &lines,
                 int txtFormat) {
    AppendLinesToFile(fileName, QStringList{CommentLine(sourceName, txtFormat)} + lines);
    return QFileInfo(fileName).fileName();
}

QByteArray ExportBlock(const QStringList &lines) {
    return LinesBlock(lines);
}

QByteArray ExportLineBreak() {
    return kLineEnd;
}
