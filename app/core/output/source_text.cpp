#include "output/source_text.h"

#include "base/formats.h"

#include <QStringList>

namespace {

// A character that would break a line or that a compiler complains of inside a
// comment (NUL): every C0 and C1 control but the tab, and the Unicode line and
// paragraph separators.
bool BreaksComment(QChar c) {
    const char16_t u = c.unicode();
    if (u == u'\t')
        return false;
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

} // namespace

QString CommentSafe(const QString &text, int txtFormat) {
    QString safe = text;
    for (QChar &c : safe)
        if (BreaksComment(c))
            c = u' ';
    if (txtFormat != kTextAssembler) {
        // "*/" ends the comment and "/*" inside one is a warning; repeat until no pair is
        // left, since "*/*/" overlaps.
        for (qsizetype i = 0; i + 1 < safe.size(); ++i) {
            const bool closes = safe[i] == u'*' && safe[i + 1] == u'/';
            const bool opens = safe[i] == u'/' && safe[i + 1] == u'*';
            if (closes || opens)
                safe.insert(++i, u' ');
        }
        // "??/" is a backslash to a C99 compiler: at a line's end it would join the next
        // line to this one (and -Wall warns of it).
        safe.replace(QStringLiteral("?\?/"), QStringLiteral("?? /"));
    }
    return safe;
}

QString CommentLine(const QString &text, int txtFormat) {
    if (txtFormat == kTextAssembler)
        return QStringLiteral("; ") + CommentSafe(text, txtFormat);
    return QStringLiteral("/* ") + CommentSafe(text, txtFormat) + QStringLiteral(" */");
}

QString AssemblerLabel(const QString &declaration) {
    const QStringList words = declaration.simplified().split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? declaration : words.last();
}

bool DeclaresByteArray(const QString &declaration) {
    static const QStringList byteTypes = {"char", "int8_t", "uint8_t", "u8", "s8"};
    const QStringList words = declaration.simplified().split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words)
        if (byteTypes.contains(word))
            return true;
    return false;
}
