#include "batch/txt_library.h"

#include "batch/file_error.h"

#include <QFile>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

bool EndsWithLineBreak(QFile &file) {
    char last = 0;
    if (file.size() == 0 || !file.seek(file.size() - 1) || !file.getChar(&last))
        return true;
    return last == '\n' || last == '\r';
}

} // namespace

void AppendLibLines(const QString &path, const QStringList &lines) {
    QFile file(path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::ReadWrite))
        throw FileError(existed ? "Cannot open" : "Cannot create", path, file.errorString());
    const qint64 originalSize = file.size();
    QByteArray block;
    if (!EndsWithLineBreak(file))
        block += kLineEnd;
    for (const QString &line : lines)
        block += line.toUtf8() + kLineEnd;
    if (!file.seek(originalSize) || file.write(block) != block.size() || !file.flush()) {
        // Take back what got written; the bytes that were there are untouched.
        const QString reason = file.errorString();
        file.resize(originalSize);
        file.close();
        if (!existed)
            QFile::remove(path);
        throw FileError("Cannot write", path, reason);
    }
}

void WriteLibHeader(const QString &path, const QStringList &headerLines) {
    AppendLibLines(path, headerLines);
}

FontDocument AddLibEntry(const QString &character, const ConversionContext &context,
                         WorkPicture &picture, QStringList &libLines) {
    OutputState state = context.state;
    state.NewSource = true;
    state.SourceName = character;
    const ConversionContext entryContext{context.settings, state, context.texts, context.now,
                                         context.documentTexts};
    FontDocument document = OutputFont(entryContext, picture);
    libLines << QStringLiteral("/* ") + character + QStringLiteral(" */");
    libLines << document.lines;
    return document;
}
