#include "decode/font_text.h"

#include "base/core_error.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>

namespace {

[[noreturn]] void ThrowAt(int lineNumber, const QString &reason) {
    throw CoreError(QStringLiteral("line %1: %2").arg(lineNumber).arg(reason).toStdString());
}

// A token as an error message shows it: control characters (a NUL would end the message)
// escaped, and a long one cut, so that a stray megabyte of text is not echoed.
QString Shown(QStringView token) {
    constexpr qsizetype kShownLength = 40;
    QString out;
    for (qsizetype i = 0; i < token.size() && i < kShownLength; ++i) {
        const char16_t c = token[i].unicode();
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029)
            out += QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'));
        else
            out += QChar(c);
    }
    if (token.size() > kShownLength)
        out += QStringLiteral("...");
    return out;
}

QStringList Lines(const QString &text) {
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

// A line split into its code and the text of its comments. A block comment may
// span lines, so the state is carried from line to line.
struct SplitLine {
    QString code;
    QString comment;
    bool hadComment = false;
};

SplitLine SplitComments(const QString &line, bool &inBlock) {
    // One pass over the line: looking each marker up anew after every comment would read
    // the rest of the line once per comment.
    SplitLine out;
    const qsizetype size = line.size();
    out.hadComment = inBlock && size > 0;
    qsizetype start = 0; // where the current run of code or comment text began
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = line.at(i);
        const bool pairNext = i + 1 < size;
        if (inBlock) {
            if (c == u'*' && pairNext && line.at(i + 1) == u'/') {
                out.comment += QStringView(line).mid(start, i - start);
                inBlock = false;
                start = i + 2;
                ++i;
            }
            continue;
        }
        if (c == u'/' && pairNext && line.at(i + 1) == u'*') {
            out.code += QStringView(line).mid(start, i - start);
            out.hadComment = true;
            inBlock = true;
            start = i + 2;
            ++i;
        } else if ((c == u'/' && pairNext && line.at(i + 1) == u'/') || c == u';') {
            out.code += QStringView(line).mid(start, i - start);
            out.hadComment = true;
            out.comment += QStringView(line).mid(i + (c == u';' ? 1 : 2));
            return out;
        }
    }
    if (inBlock) {
        out.comment += QStringView(line).mid(std::min(start, size));
    } else {
        out.code += QStringView(line).mid(std::min(start, size));
    }
    return out;
}

std::optional<std::pair<int, int>> NotesSize(const QString &comment) {
    // The size follows the comment's last colon: matching from there only keeps a long
    // comment full of colons linear.
    static const QRegularExpression size(QStringLiteral("^:\\s*(\\d{1,5})X(\\d{1,5})\\s*$"));
    const qsizetype colon = comment.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QRegularExpressionMatch m = size.match(QStringView(comment).mid(colon));
    if (!m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1).toInt(), m.captured(2).toInt());
}

// One value token in any notation; plain hex may stand for several bytes.
bool AllHex(QStringView digits) {
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (!isxdigit(c.unicode() < 0x80 ? c.toLatin1() : 'g'))
            return false;
    return true;
}

// One value token in any notation; plain hex may stand for several bytes. Read by
// hand rather than by pattern: a library holds hundreds of thousands of them.
void ParseToken(QStringView token, bool wordLine, int lineNumber, std::vector<HexValue> &values) {
    QStringView digits;
    const bool hexPrefix =
        token.size() > 2 && token[0] == u'0' && (token[1] == u'x' || token[1] == u'X');
    const QChar last = token.isEmpty() ? QChar() : token.back();
    if (hexPrefix || (token.size() > 1 && token[0] == u'$')) {
        digits = token.mid(hexPrefix ? 2 : 1);
        if (!AllHex(digits))
            digits = QStringView();
    } else if (token.size() > 1 && (last == u'h' || last == u'H') && token[0].isDigit() &&
               AllHex(token.chopped(1))) {
        digits = token.chopped(1);
        // The assembler's leading 0 keeps a number from reading as a name (0FFH).
        if (digits.size() % 2 == 1 && digits.size() > 1 && digits[0] == u'0')
            digits = digits.mid(1);
    } else if (AllHex(token)) {
        if (token.size() > 1 && token.size() % 2 == 1)
            ThrowAt(lineNumber,
                    QStringLiteral("'%1' has an odd number of hex digits").arg(Shown(token)));
        if (wordLine && token.size() <= 4) {
            values.push_back({token.toUInt(nullptr, 16), true});
            return;
        }
        for (qsizetype i = 0; i < token.size(); i += 2)
            values.push_back({token.mid(i, 2).toUInt(nullptr, 16), false});
        return;
    }
    if (digits.isEmpty())
        ThrowAt(lineNumber, QStringLiteral("'%1' is not a hex value").arg(Shown(token)));
    if (digits.size() > 4)
        ThrowAt(lineNumber, QStringLiteral("'%1' is wider than 16 bits").arg(Shown(token)));
    values.push_back({digits.toUInt(nullptr, 16), wordLine || digits.size() > 2});
}

// The tokens of a value list: separated by commas and white space.
void ParseTokens(QStringView list, bool wordLine, int lineNumber, std::vector<HexValue> &values) {
    qsizetype start = -1;
    for (qsizetype i = 0; i <= list.size(); ++i) {
        const bool separator = i == list.size() || list[i] == u',' || list[i].isSpace();
        if (!separator && start < 0)
            start = i;
        if (separator && start >= 0) {
            ParseToken(list.mid(start, i - start), wordLine, lineNumber, values);
            start = -1;
        }
    }
}

// What is left of a line once declarations, braces and labels are taken off, and
// whether they separate value groups.
struct LineCode {
    QString values;
    bool breaksBefore = false;
    bool breaksAfter = false;
    bool structure = false;
};

LineCode StripStructure(QString code) {
    static const QRegularExpression label(QStringLiteral("^([A-Za-z_.][\\w .]*):(.*)$"));
    LineCode out;
    code = code.trimmed();
    if (code.startsWith(u'#')) { // a preprocessor line
        out.structure = out.breaksBefore = true;
        return out;
    }
    if (const int open = code.lastIndexOf(u'{'); open >= 0) {
        code = code.mid(open + 1);
        out.structure = out.breaksBefore = true;
    }
    if (const int close = code.indexOf(u'}'); close >= 0) {
        code = code.left(close);
        out.structure = out.breaksAfter = true;
    }
    if (const int equals = code.lastIndexOf(u'='); equals >= 0) {
        code = code.mid(equals + 1);
        out.structure = out.breaksBefore = true;
    }
    if (code.contains(u'[') || code.contains(u']') || code.contains(u'(')) {
        out.structure = out.breaksBefore = true;
        return out; // a declaration without its initializer
    }
    const QRegularExpressionMatch m = label.match(code.trimmed());
    if (m.hasMatch()) {
        code = m.captured(2);
        out.structure = out.breaksBefore = true;
    }
    out.values = code.trimmed();
    return out;
}

const QRegularExpression &Directive() {
    static const QRegularExpression directive(
        QStringLiteral("^\\.?(db|dw|defb|defw|byte|word|dc\\.b|dc\\.w)(?=\\s|$)\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    return directive;
}

bool IsWordDirective(const QString &name) {
    const QString lower = name.toLower();
    return lower == QLatin1String("dw") || lower == QLatin1String("defw") ||
           lower == QLatin1String("word") || lower == QLatin1String("dc.w");
}

bool IsPaletteMarker(const QString &comment) {
    return comment == QLatin1String("Palette") || comment == QStringLiteral("调色板");
}

// The values of a comment that holds nothing else; none when it holds other text.
std::vector<HexValue> CommentedValues(QString comment, int lineNumber) {
    comment = comment.trimmed();
    bool wordLine = false;
    if (const QRegularExpressionMatch m = Directive().match(comment); m.hasMatch()) {
        wordLine = IsWordDirective(m.captured(1));
        comment = comment.mid(m.capturedLength());
    }
    std::vector<HexValue> values;
    try {
        ParseTokens(comment, wordLine, lineNumber, values);
    } catch (const CoreError &) {
        return {};
    }
    return values;
}

} // namespace

FontText ReadFontText(const QString &text) {
    FontText out;
    ValueGroup group;
    auto closeGroup = [&] {
        if (!group.lines.empty())
            out.groups.push_back(std::move(group));
        group = ValueGroup();
    };
    bool inBlock = false;
    bool afterPaletteMarker = false;
    const QStringList lines = Lines(text);
    out.lineCount = static_cast<int>(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        const SplitLine split = SplitComments(lines[i], inBlock);
        if (split.hadComment) {
            out.isDocument = true;
            if (const auto size = NotesSize(split.comment))
                out.notesSize = size;
        }
        LineCode code = StripStructure(split.code);
        out.isDocument = out.isDocument || code.structure;
        if (code.breaksBefore || (split.code.trimmed().isEmpty() && !split.hadComment))
            closeGroup();
        bool wordLine = false;
        if (const QRegularExpressionMatch m = Directive().match(code.values); m.hasMatch()) {
            wordLine = IsWordDirective(m.captured(1));
            code.values = code.values.mid(m.capturedLength());
        }
        ValueLine line;
        line.lineNumber = lineNumber;
        line.commented = !split.comment.trimmed().isEmpty() && !inBlock;
        if (split.code.trimmed().isEmpty() && split.hadComment) {
            // A palette that cannot stand beside a bare list is printed in comments
            // under its "Palette" line; those values belong to the data too.
            QString comment = split.comment.trimmed();
            while (comment.startsWith(u'/'))
                comment.remove(0, 1);
            if (IsPaletteMarker(comment.trimmed())) {
                afterPaletteMarker = true;
                closeGroup();
            } else if (afterPaletteMarker) {
                line.values = CommentedValues(comment, lineNumber);
                line.commented = false;
            }
        }
        ParseTokens(code.values, wordLine, lineNumber, line.values);
        if (!line.values.empty())
            group.lines.push_back(std::move(line));
        if (code.breaksAfter)
            closeGroup();
    }
    closeGroup();
    return out;
}

std::vector<uint8_t> FlattenBytes(const FontText &text) {
    std::vector<uint8_t> bytes;
    for (const ValueGroup &group : text.groups)
        for (const ValueLine &line : group.lines)
            for (const HexValue &v : line.values) {
                bytes.push_back(static_cast<uint8_t>(v.value & 0xFF));
                if (v.word)
                    bytes.push_back(static_cast<uint8_t>(v.value >> 8));
            }
    return bytes;
}

namespace {

// An assembler library quotes each entry as "; c": it is that line, not a note,
// when a document starts right after it: a label, a data line, or a document's
// banner followed by its notes.
bool StartsAssemblerDocument(const QStringList &lines, int at) {
    static const QRegularExpression label(QStringLiteral("^[^;\\s].*:\\s*$"));
    static const QRegularExpression data(QStringLiteral("^\\s*(db|dw)\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QString banner = QStringLiteral(";") + QString(79, u'-');
    if (at >= lines.size())
        return false;
    const QString &next = lines[at];
    if (label.match(next).hasMatch() || data.match(next).hasMatch())
        return true;
    return next == banner && at + 1 < lines.size() && lines[at + 1].startsWith(u';') &&
           lines[at + 1] != banner;
}

} // namespace

std::vector<TextBlock> SplitLibraryBlocks(const QString &text) {
    static const QRegularExpression separator(QStringLiteral("^/\\* (.*) \\*/$"));
    const QStringList lines = Lines(text);
    std::vector<TextBlock> blocks;
    QString previous; // the last line that was not blank
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        std::optional<QString> name;
        int skip = 0;
        if (const QRegularExpressionMatch m = separator.match(line); m.hasMatch())
            name = m.captured(1);
        else if (line.startsWith(QLatin1String("; ")) && StartsAssemblerDocument(lines, i + 1))
            name = line.mid(2);
        else if (line == QLatin1String("/* ") && i + 1 < lines.size() &&
                 lines[i + 1] == QLatin1String(" */")) {
            name = QStringLiteral("\n"); // a line-break entry breaks its own line
            skip = 1;
        }
        // "/* Palette */" inside a NES document is no block of its own.
        const bool palette =
            name && (*name == QLatin1String("Palette") || *name == QStringLiteral("调色板") ||
                     previous.trimmed() == QLatin1String("{"));
        if (name && !palette) {
            blocks.push_back({*name, i + 2 + skip, QString()});
            i += skip;
            previous = line;
            continue;
        }
        if (!blocks.empty())
            blocks.back().text += line + u'\n';
        if (!line.trimmed().isEmpty())
            previous = line;
    }
    return blocks;
}

namespace {

// The block behind as many empty lines as stand before it, so that an error in it
// names the line of the whole text.
QString Numbered(const TextBlock &block) {
    return QString(block.firstLine - 1, u'\n') + block.text;
}

} // namespace

QString PickLibraryBlock(const QString &text, int entry, const QString &character) {
    const std::vector<TextBlock> blocks = SplitLibraryBlocks(text);
    const int count = static_cast<int>(blocks.size());
    if (entry > 0) {
        if (entry > count)
            throw CoreError(QStringLiteral("the text holds %1 blocks; there is no entry %2")
                                .arg(count)
                                .arg(entry)
                                .toStdString());
        return Numbered(blocks[static_cast<size_t>(entry - 1)]);
    }
    if (!character.isEmpty()) {
        for (const TextBlock &block : blocks)
            if (block.name == character)
                return Numbered(block);
        throw CoreError(
            QStringLiteral("no block of the text is headed /* %1 */").arg(character).toStdString());
    }
    if (count > 1)
        throw CoreError(QStringLiteral("the text holds %1 blocks: choose one with --entry N "
                                       "or --char C")
                            .arg(count)
                            .toStdString());
    return text;
}
