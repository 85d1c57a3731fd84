#include "output/export_file.h"

#include "core_error.h"
#include "output/source_text.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

[[noreturn]] void Fail(const char *what, const QString &fileName, const QFile &file) {
    throw CoreError(std::string(what) + " " + fileName.toStdString() + ": " +
                    file.errorString().toStdString());
}

QByteArray LinesBlock(const QStringList &lines) {
    QByteArray block;
    for (const QString &line : lines)
        block += line.toUtf8() + kLineEnd;
    return block;
}

bool EndsWithLineBreak(QFile &file) {
    if (file.size() == 0 || !file.seek(file.size() - 1))
        return true;
    char last = 0;
    return file.getChar(&last) && (last == '\n' || last == '\r');
}

} // namespace

void AppendLinesToFile(const QString &fileName, const QStringList &lines) {
    QFile file(fileName);
    const bool existed = file.exists();
    if (!file.open(QIODevice::ReadWrite))
        Fail(existed ? "Cannot open file" : "Cannot create file", fileName, file);
    const qint64 originalSize = file.size();
    QByteArray block = LinesBlock(lines);
    if (!EndsWithLineBreak(file))
        block.prepend(kLineEnd);
    if (!file.seek(originalSize) || file.write(block) != block.size() || !file.flush()) {
        // Take back a partly written block; the existing bytes were never touched.
        const QString reason = file.errorString();
        file.resize(originalSize);
        file.close();
        if (!existed)
            QFile::remove(fileName);
        throw CoreError("Cannot write file " + fileName.toStdString() + ": " +
                        reason.toStdString());
    }
}

QString DoToFile(const QString &fileName, const QString &sourceName, const QStringList &lines,
                 int txtFormat) {
    AppendLinesToFile(fileName, QStringList{CommentLine(sourceName, txtFormat)} + lines);
    return QFileInfo(fileName).fileName();
}
