#include "files/text_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <optional>

namespace {

// What the bytes look like as UTF-8.
struct Utf8Scan {
    qint64 validMultiByte = 0; // well-formed sequences of 2 to 4 bytes
    qint64 invalid = 0;        // maximal invalid subparts
    qint64 nuls = 0;
    qint64 controls = 0; // C0 controls other than tab, CR, LF; NUL not included
    std::vector<qint64> invalidOffsets;
    std::vector<qint64> nulOffsets;

    qint64 Bad() const { return invalid + nuls + controls; }
    bool MostlyUtf8() const { return validMultiByte >= Bad(); }
};

bool IsControl(unsigned char b) {
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r';
}

// Scans by the well-formed table of Unicode: each maximal subpart of an ill-formed
// sequence is one bad spot.
Utf8Scan ScanUtf8(const QByteArray &data, qsizetype from) {
    Utf8Scan scan;
    const auto *b = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = from;
    while (i < n) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            if (lead == 0) {
                if (scan.nulOffsets.size() < size_t(kMaxReportedOffsets))
                    scan.nulOffsets.push_back(i);
                ++scan.nuls;
            } else if (IsControl(lead)) {
                ++scan.controls;
            }
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        int good = length == 0 ? 0 : 1;
        for (int k = 1; k < length && i + k < n; ++k) {
            const unsigned char c = b[i + k];
            const bool fits = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
            if (!fits)
                break;
            ++good;
        }
        if (length > 0 && good == length) {
            ++scan.validMultiByte;
            i += length;
            continue;
        }
        if (scan.invalidOffsets.size() < size_t(kMaxReportedOffsets))
            scan.invalidOffsets.push_back(i);
        ++scan.invalid;
        i += good == 0 ? 1 : good;
    }
    return scan;
}

char16_t Unit(const unsigned char *b, qsizetype i, bool bigEndian) {
    return bigEndian ? char16_t(b[i] << 8 | b[i + 1]) : char16_t(b[i + 1] << 8 | b[i]);
}

bool IsCjk(char16_t u) {
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xFF00 && u <= 0xFFEF);
}

bool IsTextAscii(char16_t u) {
    return (u >= 0x20 && u < 0x7F) || u == '\t' || u == '\n' || u == '\r';
}

// What the bytes look like as UTF-16 in one byte order (from `from`, an even count).
struct Utf16Scan {
    bool valid = true; // paired surrogates, no U+0000, no controls but tab, CR, LF
    qint64 units = 0;
    qint64 nulHigh = 0; // units whose high byte is NUL
    qint64 cjk = 0;
    qint64 ascii = 0;
};

Utf16Scan ScanUtf16(const QByteArray &data, qsizetype from, bool bigEndian) {
    Utf16Scan scan;
    const auto *b = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size() - (data.size() - from) % 2;
    for (qsizetype i = from; i + 1 < n; i += 2) {
        const char16_t u = Unit(b, i, bigEndian);
        ++scan.units;
        if (u < 0x100)
            ++scan.nulHigh;
        if (IsCjk(u))
            ++scan.cjk;
        else if (IsTextAscii(u))
            ++scan.ascii;
        if (u == 0 || (u < 0x20 && !IsTextAscii(u)) || u == 0xFFFE || u == 0xFFFF) {
            scan.valid = false;
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            const bool paired = i + 3 < n && Unit(b, i + 2, bigEndian) >= 0xDC00 &&
                                Unit(b, i + 2, bigEndian) <= 0xDFFF;
            if (!paired)
                scan.valid = false;
            else {
                ++scan.units;
                i += 2;
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            scan.valid = false;
        }
    }
    return scan;
}

// What the bytes look like as GB18030.
struct GbScan {
    bool wellFormed = true;
    qint64 pairs = 0;       // two-byte sequences
    qint64 gb2312Pairs = 0; // of them in GB2312's rows and cells
    qint64 commonPairs = 0; // of them in the symbol rows or the first-level hanzi
    qint64 fourByte = 0;
};

GbScan ScanGb18030(const QByteArray &data) {
    GbScan scan;
    const auto *b = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead == 0x80 || lead == 0xFF || i + 1 >= n) {
            scan.wellFormed = false;
            return scan;
        }
        const unsigned char second = b[i + 1];
        if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) {
            ++scan.pairs;
            if (lead >= 0xA1 && lead <= 0xF7 && second >= 0xA1 && second <= 0xFE) {
                ++scan.gb2312Pairs;
                if (lead <= 0xA3 || (lead >= 0xB0 && lead <= 0xD7))
                    ++scan.commonPairs;
            }
            i += 2;
        } else if (second >= 0x30 && second <= 0x39 && i + 3 < n && b[i + 2] >= 0x81 &&
                   b[i + 2] <= 0xFE && b[i + 3] >= 0x30 && b[i + 3] <= 0x39) {
            ++scan.fourByte;
            i += 4;
        } else {
            scan.wellFormed = false;
            return scan;
        }
    }
    return scan;
}

bool DecodesAsAssignedGb18030(const QByteArray &data) {
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (!gb.isValid())
        return false;
    const QString text = gb.decode(data);
    if (gb.hasError())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0xFFFD || (u >= 0xE000 && u <= 0xF8FF))
            return false;
    }
    return true;
}

bool IsGb18030(const QByteArray &data) {
    const GbScan gb = ScanGb18030(data);
    const qint64 multiByte = gb.pairs + gb.fourByte;
    return gb.wellFormed && gb.pairs > 0 && gb.gb2312Pairs * 10 >= multiByte * 9 &&
           gb.commonPairs * 2 > gb.pairs && DecodesAsAssignedGb18030(data);
}

// The one byte order in which `accept` holds; none when it holds in neither or both
// (ties are settled by `score`).
template <typename Accept, typename Score>
std::optional<TextEncoding> OneOrder(const Utf16Scan &little, const Utf16Scan &big, Accept accept,
                                     Score score) {
    const bool l = accept(little), b = accept(big);
    if (l && b && score(little) != score(big))
        return score(little) > score(big) ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    if (l != b)
        return l ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    return std::nullopt;
}

TextEncodingGuess Marked(TextEncoding encoding, int markBytes, const QString &evidence) {
    TextEncodingGuess guess;
    guess.encoding = encoding;
    guess.markBytes = markBytes;
    guess.evidence = evidence;
    return guess;
}

TextEncodingGuess Utf8Guess(const Utf8Scan &scan, int markBytes) {
    TextEncodingGuess guess;
    guess.markBytes = markBytes;
    guess.badOffsets = scan.invalidOffsets;
    guess.badCount = scan.invalid;
    guess.nulOffsets = scan.nulOffsets;
    guess.nulCount = scan.nuls;
    return guess;
}

} // namespace

TextEncodingGuess GuessTextEncoding(const QByteArray &bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return Marked(TextEncoding::Utf16LE, 2, QStringLiteral("byte-order mark FF FE"));
    if (bytes.startsWith("\xFE\xFF"))
        return Marked(TextEncoding::Utf16BE, 2, QStringLiteral("byte-order mark FE FF"));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Utf8Guess(ScanUtf8(bytes, 3), 3);

    const Utf8Scan utf8 = ScanUtf8(bytes, 0);
    if (utf8.Bad() == 0)
        return Utf8Guess(utf8, 0);

    const bool even = bytes.size() % 2 == 0;
    Utf16Scan little, big;
    if (even) {
        little = ScanUtf16(bytes, 0, false);
        big = ScanUtf16(bytes, 0, true);
        const auto byNuls = OneOrder(
            little, big,
            [](const Utf16Scan &s) { return s.valid && s.nulHigh >= 2 && s.nulHigh * 2 > s.units; },
            [](const Utf16Scan &s) { return s.nulHigh; });
        if (byNuls)
            return Marked(*byNuls, 0,
                          QStringLiteral("no byte-order mark; NUL bytes at every other place"));
    }
    if (!utf8.MostlyUtf8()) {
        if (utf8.nuls == 0 && IsGb18030(bytes))
            return Marked(TextEncoding::Gb18030, 0,
                          QStringLiteral("not UTF-8; GB2312 character codes throughout"));
        // Legacy double-byte text (Shift-JIS, Big5, GBK) holds no control characters and
        // no trail byte below 0x40; UTF-16 CJK text soon shows one or the other.
        const bool legacyShape = utf8.controls == 0 && ScanGb18030(bytes).wellFormed;
        if (even && !legacyShape && (utf8.invalid >= 2 || utf8.controls >= 1)) {
            const auto byCjk = OneOrder(
                little, big,
                [](const Utf16Scan &s) {
                    return s.valid && s.units > 0 && s.cjk + s.ascii == s.units &&
                           s.cjk * 2 >= s.units;
                },
                [](const Utf16Scan &s) { return s.cjk; });
            if (byCjk)
                return Marked(*byCjk, 0,
                              QStringLiteral("no byte-order mark; not UTF-8, but CJK characters "
                                             "throughout as UTF-16"));
        }
    }
    return Utf8Guess(utf8, 0);
}

QString DecodeText(const QByteArray &bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool bigEndian = encoding == TextEncoding::Utf16BE;
        const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(Unit(b, 2 * i, bigEndian));
        return text;
    }
    case TextEncoding::Gb18030: {
        QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless |
                                         QStringDecoder::Flag::ConvertInitialBom);
        return gb.decode(bytes);
    }
    case TextEncoding::Utf8:
        break;
    }
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

QByteArray EncodeText(const QString &text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        QByteArray out(text.size() * 2, Qt::Uninitialized);
        const bool bigEndian = encoding == TextEncoding::Utf16BE;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.at(i).unicode();
            out[2 * i + (bigEndian ? 0 : 1)] = char(u >> 8);
            out[2 * i + (bigEndian ? 1 : 0)] = char(u & 0xFF);
        }
        return out;
    }
    case TextEncoding::Gb18030: {
        QStringEncoder gb("GB18030", QStringEncoder::Flag::Stateless);
        return gb.encode(text);
    }
    case TextEncoding::Utf8:
        break;
    }
    return text.toUtf8();
}

QString TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::Gb18030:
        return QStringLiteral("GB18030");
    case TextEncoding::Utf8:
        break;
    }
    return QStringLiteral("UTF-8");
}

QString OffsetList(const std::vector<qint64> &offsets, qint64 count) {
    QStringList shown;
    for (const qint64 offset : offsets)
        shown << QString::number(offset);
    QString text = shown.join(QStringLiteral(", "));
    if (count > qint64(offsets.size()))
        text += QStringLiteral(" and %1 more").arg(count - qint64(offsets.size()));
    return text;
}
