// The checks of the text picture formats: XBM (C source of a bitmap) and XPM (C strings of
// a pixmap).
#include "base/pixel_units.h"
#include "picture/picture_checks.h"

#include <QByteArrayView>

#include <cctype>
#include <unordered_set>
#include <vector>

namespace {

std::string Text(long long value) {
    return std::to_string(value);
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The number after "<name>_<suffix>" on a #define line, or -1.
long long Define(const QByteArray &bytes, const char *suffix, qsizetype &after) {
    qsizetype at = 0;
    while ((at = bytes.indexOf("#define", at)) >= 0) {
        const qsizetype lineEnd = bytes.indexOf('\n', at);
        const QByteArray line = bytes.mid(at, lineEnd < 0 ? -1 : lineEnd - at);
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 3 && words[1].endsWith(suffix)) {
            bool ok = false;
            const long long value = words[2].toLongLong(&ok);
            after = lineEnd < 0 ? bytes.size() : lineEnd;
            return ok ? value : -1;
        }
        at += 7;
    }
    return -1;
}

// The strings of an XPM file in order, as Qt's reader takes them: after the first line
// when that is the "/* XPM */" comment, each pair of quotes holds one (comments are not
// told apart).
std::vector<QByteArrayView> QuotedStrings(const QByteArray &bytes) {
    std::vector<QByteArrayView> strings;
    qsizetype at = 0;
    if (bytes.startsWith("/* XPM")) {
        const qsizetype lineEnd = bytes.indexOf('\n');
        at = lineEnd < 0 ? bytes.size() : lineEnd + 1;
    }
    for (;;) {
        const qsizetype start = bytes.indexOf('"', at);
        const qsizetype end = start < 0 ? -1 : bytes.indexOf('"', start + 1);
        if (end < 0)
            return strings;
        strings.emplace_back(bytes.constData() + start + 1, end - start - 1);
        at = end + 1;
    }
}

} // namespace

std::string CheckXbmData(const QByteArray &bytes, const QImage &image) {
    qsizetype afterWidth = 0, afterHeight = 0;
    const long long width = Define(bytes, "_width", afterWidth);
    const long long height = Define(bytes, "_height", afterHeight);
    if (width != image.width() || height != image.height())
        return "the XBM defines say " + Text(width) + " x " + Text(height) +
               " pixels, the picture read is " + Text(image.width()) + " x " + Text(image.height());
    qsizetype at = bytes.indexOf('{', qMax(afterWidth, afterHeight));
    if (at < 0)
        at = qMax(afterWidth, afterHeight);
    const long long rowBytes = RowBytes(width);
    const long long needed = rowBytes * height;
    long long found = 0;
    while (found < needed) {
        at = bytes.indexOf('0', at);
        if (at < 0 || at + 2 >= bytes.size())
            break;
        if ((bytes[at + 1] == 'x' || bytes[at + 1] == 'X') && IsHex(bytes[at + 2])) {
            ++found;
            at += 3;
        } else {
            ++at;
        }
    }
    if (found < needed)
        return "the XBM data ends after " + Text(found / rowBytes) + " of " + Text(height) +
               " rows";
    return {};
}

std::string CheckXpmData(const QByteArray &bytes, const QImage &image) {
    const std::vector<QByteArrayView> strings = QuotedStrings(bytes);
    if (strings.empty())
        return "the XPM file has no values line";
    const QList<QByteArray> values = strings[0].toByteArray().simplified().split(' ');
    long long numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = i < values.size();
        if (ok)
            numbers[i] = values[i].toLongLong(&ok);
        if (!ok)
            return "the XPM values line is malformed";
    }
    const long long width = numbers[0], height = numbers[1], colours = numbers[2],
                    perPixel = numbers[3];
    if (width != image.width() || height != image.height())
        return "the XPM values say " + Text(width) + " x " + Text(height) +
               " pixels, the picture read is " + Text(image.width()) + " x " + Text(image.height());
    if (perPixel < 1 || colours < 1 || colours >= (long long)strings.size())
        return "the XPM file ends inside its colour table";
    std::unordered_set<QByteArrayView> keys;
    for (long long i = 1; i <= colours; ++i) {
        if (strings[size_t(i)].size() < perPixel)
            return "the XPM colour line " + Text(i) + " is malformed";
        keys.insert(strings[size_t(i)].first(perPixel));
    }
    const long long rows = qMin<long long>(height, (long long)strings.size() - 1 - colours);
    for (long long y = 0; y < rows; ++y) {
        const QByteArrayView row = strings[size_t(1 + colours + y)];
        if (row.size() < width * perPixel)
            return "the XPM pixel row " + Text(y + 1) + " holds " + Text(row.size() / perPixel) +
                   " of " + Text(width) + " pixels";
        for (long long x = 0; x < width; ++x)
            if (!keys.count(row.sliced(x * perPixel, perPixel)))
                return "the XPM pixel row " + Text(y + 1) + " uses a colour not in its table";
    }
    if (rows < height)
        return "the XPM data ends after " + Text(rows) + " of " + Text(height) + " rows";
    return {};
}
