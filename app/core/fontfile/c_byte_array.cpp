#include "fontfile/c_byte_array.h"

#include "base/core_error.h"
#include "base/formats.h"
#include "core_version.h"
#include "output/source_text.h"

#include <cctype>
#include <string>

QByteArray CArrayItems(const QByteArray &bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    constexpr int kPerLine = 16;
    QByteArray out;
    out.reserve(bytes.size() * 6 + bytes.size() / kPerLine * 6 + 8);
    for (int i = 0; i < bytes.size(); ++i) {
        const auto byte = uint8_t(bytes[i]);
        out += i % kPerLine == 0 ? "    0x" : " 0x";
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
        out += ',';
        if (i % kPerLine == kPerLine - 1 || i + 1 == bytes.size())
            out += '\n';
    }
    return out;
}

namespace {

[[noreturn]] void Malformed(const std::string &what) {
    throw CoreError("Cannot read the C array: " + what);
}

// Skips blanks and comments from `at`; the position of the next other character.
int SkipSpace(const QByteArray &text, int at) {
    while (at < text.size()) {
        const char c = text[at];
        if (std::isspace(uchar(c))) {
            ++at;
        } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
            at = text.indexOf('\n', at);
            if (at < 0)
                return text.size();
        } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            const int end = text.indexOf("*/", at + 2);
            if (end < 0)
                Malformed("a comment does not end");
            at = end + 2;
        } else {
            break;
        }
    }
    return at;
}

} // namespace

QByteArray CArrayBytes(const QByteArray &source) {
    int at = -1;
    for (int from = 0; (at = source.indexOf('=', from)) >= 0; from = at + 1) {
        const int brace = SkipSpace(source, at + 1);
        if (brace < source.size() && source[brace] == '{') {
            at = brace + 1;
            break;
        }
    }
    if (at < 0)
        Malformed("no array initialiser \"= {\"");
    QByteArray bytes;
    for (;;) {
        at = SkipSpace(source, at);
        if (at >= source.size())
            Malformed("the initialiser does not end");
        if (source[at] == '}')
            return bytes;
        int end = at;
        while (end < source.size() && std::isalnum(uchar(source[end])))
            ++end;
        const QByteArray item = source.mid(at, end - at);
        bool ok = false;
        const uint value = item.toUInt(&ok, 0); // 0x.., 0.. octal, decimal
        if (!ok || value > 255)
            Malformed("item " + std::to_string(bytes.size()) + " '" + item.left(20).toStdString() +
                      "' is not a byte");
        bytes += char(value);
        at = SkipSpace(source, end);
        if (at < source.size() && source[at] == ',')
            ++at;
        else if (at < source.size() && source[at] != '}')
            Malformed("item " + std::to_string(bytes.size()) + " is not followed by ',' or '}'");
    }
}

QString CFontFileOpening(CComment comment, const InkFontInfo &info, size_t glyphCount,
                         const QString &holding, const QString &depth, const QString &madeFor) {
    const auto quoted = [comment](const QString &name) {
        QString safe = CommentSafe(name, kTextC);
        if (comment == CComment::Line)
            safe.replace(u'\\', u'/');
        return safe;
    };
    // Joined, not QString::arg: a name holding "%1" must stay as it is.
    const QString what = quoted(info.family) + u' ' + quoted(info.style) + QStringLiteral(", ") +
                         QString::number(info.pixelSize) + QStringLiteral(" px") + depth +
                         QStringLiteral(": ") + QString::number(qulonglong(glyphCount)) +
                         QStringLiteral(" glyphs ") + holding;
    const QString made =
        QStringLiteral("Made by Runeplot ") + QLatin1String(RuneplotVersion()) + madeFor + u'.';
    if (comment == CComment::Line)
        return QStringLiteral("// ") + what + QStringLiteral(". ") + made;
    return QStringLiteral("/*\n * ") + what + QStringLiteral(".\n * ") + made;
}
