#include "batch/char_list.h"

#include "batch/file_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

const char kGb2312FileName[] = "GB2312.txt";
// Built into kernocore so that the list is there even when no file was installed.
const char kGb2312Resource[] = ":/batch/GB2312.txt";

QString DecodeUtf16(const QByteArray &data, bool bigEndian, const QString &fileName) {
    if (data.size() % 2 != 0)
        throw FileError("Cannot read", fileName,
                        QStringLiteral("UTF-16 text with an odd number of bytes"));
    QString text(data.size() / 2, Qt::Uninitialized);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned hi = bigEndian ? bytes[2 * i] : bytes[2 * i + 1];
        const unsigned lo = bigEndian ? bytes[2 * i + 1] : bytes[2 * i];
        text[i] = QChar(char16_t(hi << 8 | lo));
    }
    return text;
}

QString DecodeUtf8(QByteArray data, const QString &fileName) {
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(data);
    if (decoder.hasError())
        throw FileError("Cannot read", fileName,
                        QStringLiteral("not UTF-8 text (save the list as UTF-8, or as UTF-16 "
                                       "with a byte-order mark)"));
    return text;
}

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

QString DecodeCharList(const QByteArray &bytes, const QString &fileName) {
    QString text;
    if (bytes.startsWith("\xFF\xFE"))
        text = DecodeUtf16(bytes.mid(2), false, fileName);
    else if (bytes.startsWith("\xFE\xFF"))
        text = DecodeUtf16(bytes.mid(2), true, fileName);
    else
        text = DecodeUtf8(bytes, fileName);
    return NormalizeLineBreaks(text);
}

QString LoadCharListFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError("Cannot read", path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError("Cannot read", path, file.errorString());
    return DecodeCharList(bytes, path);
}

QString Gb2312ListPath() {
    const QString besideProgram =
        QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kGb2312FileName);
    if (QFileInfo::exists(besideProgram))
        return besideProgram;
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
