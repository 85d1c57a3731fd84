#include "batch/char_list.h"

#include "base/core_error.h"
#include "files/read_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

const char kGb2312FileName[] = "GB2312.txt";
// Built into kernocore so that the list is there even when no file was installed.
const char kGb2312Resource[] = ":/batch/GB2312.txt";

// "30 (E9), 57 (80) and 2 more": offsets with the byte found there.
QString OffsetsWithBytes(const QByteArray &bytes, const std::vector<qint64> &offsets,
                         qint64 count) {
    QStringList shown;
    for (const qint64 offset : offsets)
        shown << QStringLiteral("%1 (%2)")
                     .arg(offset)
                     .arg(uint(uchar(bytes.at(offset))), 2, 16, QLatin1Char('0'))
                     .toUpper();
    QString text = shown.join(QStringLiteral(", "));
    if (count > qint64(offsets.size()))
        text += QStringLiteral(" and %1 more").arg(count - qint64(offsets.size()));
    return text;
}

const char kSaveAdvice[] = "save the list as UTF-8, or as UTF-16 with a byte-order mark";

} // namespace

int GetCharCount(const QString &list) {
    return int(list.size());
}

QString CharListEntry(const QString &list, int i) {
    if (i < 1 || i > list.size())
        return QString();
    return QString(list.at(i - 1));
}

QString NormalizeLineBreaks(const QString &text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            out += QLatin1String("\r\n");
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

CharListLoad ReadCharList(const QByteArray &bytes, const QString &fileName) {
    const TextEncodingGuess guess = GuessTextEncoding(bytes);
    const QByteArray body = bytes.mid(guess.markBytes);
    const bool utf16 =
        guess.encoding == TextEncoding::Utf16LE || guess.encoding == TextEncoding::Utf16BE;
    if (utf16 && body.size() % 2 != 0)
        throw FileError("Cannot read", fileName,
                        QStringLiteral("UTF-16 text with an odd number of bytes"));
    if (guess.encoding == TextEncoding::Utf8 && guess.badCount > 0)
        throw FileError("Cannot read", fileName,
                        QStringLiteral("not valid UTF-8 at byte offset%1 %2; %3")
                            .arg(guess.badCount > 1 ? QStringLiteral("s") : QString(),
                                 OffsetsWithBytes(bytes, guess.badOffsets, guess.badCount),
                                 QLatin1String(kSaveAdvice)));
    if (guess.encoding == TextEncoding::Utf8 && guess.nulCount > 0)
        throw FileError("Cannot read", fileName,
                        QStringLiteral("%1 %2, and no UTF-16 text either; %3")
                            .arg(guess.nulCount > 1 ? QStringLiteral("NUL bytes at offsets")
                                                    : QStringLiteral("a NUL byte at offset"),
                                 OffsetList(guess.nulOffsets, guess.nulCount),
                                 QLatin1String(kSaveAdvice)));
    return {NormalizeLineBreaks(DecodeText(body, guess.encoding)), guess.encoding, guess.evidence};
}

QString DecodeCharList(const QByteArray &bytes, const QString &fileName) {
    return ReadCharList(bytes, fileName).text;
}

CharListLoad LoadCharList(const QString &path) {
    return ReadCharList(ReadFileUpTo(path, kMaxCharListBytes, "Cannot read"), path);
}

QString LoadCharListFile(const QString &path) {
    return LoadCharList(path).text;
}

QString CharListEncodingNote(const CharListLoad &load, const QString &fileName) {
    if (load.encoding == TextEncoding::Utf8)
        return QString();
    return QStringLiteral("\"%1\" read as %2 (%3)")
        .arg(fileName, TextEncodingName(load.encoding), load.evidence);
}

QString Gb2312ListPath() {
    const QString besideProgram =
        QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kGb2312FileName);
    if (QFileInfo::exists(besideProgram))
        return besideProgram;
    // The data folder of the prefix the program is installed in, wherever that is.
    const QString besidePrefix = QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/../share/runeplot/") +
                                 QLatin1String(kGb2312FileName);
    if (QFileInfo::exists(besidePrefix))
        return QFileInfo(besidePrefix).canonicalFilePath();
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("runeplot/") + QLatin1String(kGb2312FileName));
    if (!installed.isEmpty())
        return installed;
    return QLatin1String(kGb2312Resource);
}

QString LoadGb2312List() {
    return LoadCharListFile(Gb2312ListPath());
}
