#include "output/hex_lines.h"

#include <algorithm>
#include <array>

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Two hex digits of every byte value, looked up instead of formatted: the long
// documents of big pictures are mostly these.
struct ByteDigits {
    std::array<std::array<QChar, 2>, 256> pair;
    ByteDigits() {
        for (int v = 0; v < 256; ++v)
            pair[v] = {QChar(kDigits[v >> 4]), QChar(kDigits[v & 15])};
    }
};

const ByteDigits &Digits() {
    static const ByteDigits table;
    return table;
}

// Splits `count` items into lines of `perLine`, appending each with `item(line, i)`;
// always at least one line.
template <typename AppendItem>
QStringList SplitLines(size_t count, size_t perLine, const QString &first, const QString &next,
                       int charsPerItem, AppendItem item) {
    QStringList lines;
    lines.reserve(static_cast<int>(count / perLine + 1));
    size_t i = 0;
    do {
        QString line = lines.isEmpty() ? first : next;
        const size_t end = std::min(count, i + perLine);
        line.reserve(line.size() + static_cast<int>((end - i) * charsPerItem));
        for (; i < end; ++i)
            item(line, i);
        lines.append(line);
    } while (i < count);
    return lines;
}

} // namespace

QString HexDigits(uint32_t v, int minDigits) {
    return QString::number(v, 16).toUpper().rightJustified(minDigits, QLatin1Char('0'));
}

QStringList HexLineC(const uint8_t *bytes, size_t count, const QString &indent) {
    const auto &d = Digits().pair;
    return SplitLines(count, 16, QString(), indent, 5, [&](QString &line, size_t i) {
        const auto &p = d[bytes[i]];
        const QChar item[5] = {u'0', u'x', p[0], p[1], u','};
        line.append(item, 5);
    });
}

QStringList HexLineAsm(const uint8_t *bytes, size_t count) {
    const auto &d = Digits().pair;
    const QString db = QStringLiteral("DB ");
    return SplitLines(count, 16, db, db, 5, [&](QString &line, size_t i) {
        const auto &p = d[bytes[i]];
        const QChar item[5] = {u'0', p[0], p[1], u'H', u','};
        line.append(item, 5);
    });
}

QStringList HexWordLines(const uint16_t *words, size_t count) {
    const auto &d = Digits().pair;
    return SplitLines(count, 9, QString(), QString(), 7, [&](QString &line, size_t i) {
        const auto &hi = d[words[i] >> 8];
        const auto &lo = d[words[i] & 0xFF];
        const QChar item[7] = {u'0', u'x', hi[0], hi[1], lo[0], lo[1], u','};
        line.append(item, 7);
    });
}

QStringList HexWordLinesAsm(const uint16_t *words, size_t count) {
    const auto &d = Digits().pair;
    const QString dw = QStringLiteral("DW ");
    return SplitLines(count, 9, dw, dw, 7, [&](QString &line, size_t i) {
        const auto &hi = d[words[i] >> 8];
        const auto &lo = d[words[i] & 0xFF];
        const QChar item[7] = {u'0', hi[0], hi[1], lo[0], lo[1], u'H', u','};
        line.append(item, 7);
    });
}

QStringList TileByteLines(const uint8_t *bytes, size_t count, bool assembler) {
    if (count == 0)
        return {};
    const auto &d = Digits().pair;
    const QString start = assembler ? QStringLiteral("DB    ") : QString();
    return SplitLines(count, 16, start, start, 6, [&](QString &line, size_t i) {
        const auto &p = d[bytes[i]];
        if (assembler) {
            if (i % 16 != 0)
                line.append(u',');
            const QChar item[4] = {u'0', p[0], p[1], u'H'};
            line.append(item, 4);
        } else {
            const QChar item[4] = {u'0', u'x', p[0], p[1]};
            line.append(item, 4);
            if (i + 1 != count)
                line.append(u',');
        }
    });
}
