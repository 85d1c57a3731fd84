#include "batch/char_list.h"

#include "core_error.h"
#include "files/read_file.h"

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

// A list file holds no NUL characters, so NUL bytes mean UTF-16 written without a mark.
// Its byte order is the one in which line breaks (or, without any, NUL high bytes of
// ASCII characters) turn up; a file that fits neither is refused.
enum class Utf16Order { None, Little, Big, Unclear };

Utf16Order GuessUtf16Order(const QByteArray &data) {
    if (!data.contains('\0'))
        return Utf16Order::None;
    if (data.size() % 2 != 0)
        return Utf16Order::Unclear;
    qsizetype breaksLittle = 0, breaksBig = 0, zerosHigh = 0, zerosLow = 0;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const char first = data[i], second = data[i + 1];
        if (second == '\0' && (first == '\n' || first == '\r'))
            ++breaksLittle;
        if (first == '\0' && (second == '\n' || second == '\r'))
            ++breaksBig;
        zerosHigh += second == '\0';
        zerosLow += first == '\0';
    }
    if (breaksLittle != breaksBig)
        return breaksLittle > breaksBig ? Utf16Order::Little : Utf16Order::Big;
    if (zerosHigh != zerosLow)
        return zerosHigh > zerosLow ? Utf16Order::Little : Utf16Order::Big;
    return Utf16Order::Unclear;
}

// UTF-8, the system encoding; else GB18030 (a superset of GB2312, what a Chinese system
// writes); else refused, as reading it anyway would fill the library with wrong characters.
QString DecodeUtf8(QByteArray data, const QString &fileName) {
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(data);
    if (!decoder.hasError())
        return text;
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (gb.isValid()) {
        text = gb(data);
        if (!gb.hasError())
            return text;
    }
    throw FileError("Cannot read", fileName,
                    QStringLiteral("neither UTF-8 nor GB18030 text (save the list as UTF-8, or "
                                   "as UTF-16 with a byte-order mark)"));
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
    else {
        switch (GuessUtf16Order(bytes)) {
        case Utf16Order::None:
            text = DecodeUtf8(bytes, fileName);
            break;
        case Utf16Order::Little:
            text = DecodeUtf16(bytes, false, fileName);
            break;
        case Utf16Order::Big:
            text = DecodeUtf16(bytes, true, fileName);
            break;
        case Utf16Order::Unclear:
            throw FileError("Cannot read", fileName,
                            QStringLiteral("holds NUL bytes but is no UTF-16 text either (save "
                                           "the list as UTF-8, or as UTF-16 with a byte-order "
                                           "mark)"));
        }
    }
    return NormalizeLineBreaks(text);
}

QString LoadCharListFile(const QString &path) {
    return DecodeCharList(ReadFileUpTo(path, kMaxCharListBytes, "Cannot read"), path);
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
