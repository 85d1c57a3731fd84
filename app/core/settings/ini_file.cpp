#include "settings/ini_file.h"

#include "settings/settings_fields.h"

#include "base/core_error.h"
#include "files/read_file.h"
#include "files/text_encoding.h"
#include "files/write_file.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVector>

#include <vector>

#include <algorithm>
#include <cstring>

namespace {

const int kRecentPrefixLength = int(std::strlen(kRecentKeyPrefix));

// The program's spelling of a section or key typed in another case.
QString CanonicalSection(const QString &section) {
    for (const char *known : SettingSections()) {
        if (section.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return QLatin1String(known);
    }
    return section;
}

QString CanonicalKey(const QString &section, const QString &key) {
    for (const SettingField &field : SettingFields()) {
        if (section == QLatin1String(field.section) &&
            key.compare(QLatin1String(field.key), Qt::CaseInsensitive) == 0)
            return QLatin1String(field.key);
    }
    if (section == QLatin1String(kRecentSection) &&
        key.startsWith(QLatin1String(kRecentKeyPrefix), Qt::CaseInsensitive))
        return QLatin1String(kRecentKeyPrefix) + key.mid(kRecentPrefixLength);
    return key;
}

QString QuotedWhenNeeded(const QString &value) {
    const bool edgeSpace = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    const bool enclosed =
        value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
    return edgeSpace || enclosed ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

// Position of a key in the written file: known keys in the program's order,
// recent files by number, anything else after them.
int KeyRank(const QString &section, const QString &key) {
    const std::vector<SettingField> &fields = SettingFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (section == QLatin1String(fields[i].section) && key == QLatin1String(fields[i].key))
            return int(i);
    }
    if (section == QLatin1String(kRecentSection) &&
        key.startsWith(QLatin1String(kRecentKeyPrefix))) {
        bool ok = false;
        const int n = key.mid(kRecentPrefixLength).toInt(&ok);
        if (ok)
            return n;
    }
    if (section == QLatin1String(kFontFilesSection) &&
        key.startsWith(QLatin1String(kFontFileKeyPrefix))) {
        bool ok = false;
        const int n = key.mid(int(std::strlen(kFontFileKeyPrefix))).toInt(&ok);
        if (ok)
            return n;
    }
    return 1 << 20;
}

int SectionRank(const QString &section) {
    if (section.isEmpty())
        return -1; // keys above the first header must stay there
    const std::vector<const char *> &sections = SettingSections();
    for (size_t i = 0; i < sections.size(); ++i) {
        if (section == QLatin1String(sections[i]))
            return int(i);
    }
    return 1 << 20;
}

// What one line of an INI file says. `section` is updated by a section header;
// `key` ("Section/Key") is set for a key line.
struct IniLine {
    QString key;
    QString value;
    bool header = false;
};

// White space and byte-order marks (files put together from others carry them inside).
QString Trimmed(const QString &text) {
    qsizetype begin = 0, end = text.size();
    const auto blank = [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

IniLine ParseLine(QString line, QString &section) {
    line = Trimmed(line);
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
        return {};
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
        section = CanonicalSection(Trimmed(line.mid(1, line.size() - 2)));
        return {{}, {}, true};
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return {};
    const QString key = CanonicalKey(section, Trimmed(line.left(equals)));
    QString value = Trimmed(line.mid(equals + 1));
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return {section + QLatin1Char('/') + key, value, false};
}

// The bytes of the settings file; empty when it does not exist. The file is small: one
// larger than this is not a settings file and is left alone.
constexpr qint64 kMaxIniBytes = 1 << 20;

QByteArray ReadIniBytes(const QString &path) {
    if (!QFileInfo::exists(path))
        return {};
    return ReadFileUpTo(path, kMaxIniBytes, "Cannot read");
}

// The text of a whole file as the program lays it out, for a file that holds nothing yet.
QString FreshText(const IniValues &values) {
    QMap<QString, QVector<QPair<QString, QString>>> sections;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        sections[it.key().left(slash)].append({it.key().mid(slash + 1), it.value()});
    }
    QStringList order = sections.keys();
    std::stable_sort(order.begin(), order.end(), [](const QString &a, const QString &b) {
        return SectionRank(a) < SectionRank(b);
    });
    QString text;
    for (const QString &section : order) {
        auto keys = sections.value(section);
        std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
            return KeyRank(section, a.first) < KeyRank(section, b.first);
        });
        if (!section.isEmpty())
            text += QLatin1Char('[') + section + QLatin1String("]\n");
        for (const auto &[key, value] : keys)
            text += key + QLatin1Char('=') + QuotedWhenNeeded(value) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}

// A settings file as both the reader and the updater see it: one guess of its encoding
// for the whole file, then its lines, each with its own bytes (line end included) and
// its text. Lines are split on the encoding's own LF, before decoding, so that a bad
// byte cannot swallow a line end.
struct IniLineBytes {
    QByteArray raw; // with its line end (the last line may have none)
    QString text;   // without the line end
    bool ended = false;
    bool cr = false; // the line end is CR LF
};

struct IniDocument {
    TextEncoding encoding = TextEncoding::Utf8;
    QByteArray mark; // the byte-order mark, kept as it was
    std::vector<IniLineBytes> lines;
    bool crlf = false; // the first line end is CR LF
};

IniDocument SplitDocument(const QByteArray &bytes) {
    IniDocument doc;
    const TextEncodingGuess guess = GuessTextEncoding(bytes);
    doc.encoding = guess.encoding;
    doc.mark = bytes.left(guess.markBytes);
    const bool utf16 =
        guess.encoding == TextEncoding::Utf16LE || guess.encoding == TextEncoding::Utf16BE;
    const bool bigEndian = guess.encoding == TextEncoding::Utf16BE;
    const qsizetype unit = utf16 ? 2 : 1;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    // One decoder for every line: stateless, and keeping a U+FEFF at a line's start.
    QStringDecoder gb("GB18030",
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const auto isLineFeed = [&](qsizetype i) {
        if (!utf16)
            return data[i] == '\n';
        return i + 1 < size && data[i + (bigEndian ? 1 : 0)] == '\n' &&
               data[i + (bigEndian ? 0 : 1)] == '\0';
    };
    bool crlfKnown = false;
    qsizetype start = guess.markBytes;
    while (start < size) {
        qsizetype end = start;
        while (end < size && !isLineFeed(end))
            end += unit;
        const bool ended = end < size;
        const qsizetype next = ended ? end + unit : size;
        IniLineBytes line;
        line.raw = bytes.mid(start, next - start);
        line.ended = ended;
        const QByteArray body = bytes.mid(start, std::min(end, size) - start);
        if (guess.encoding == TextEncoding::Gb18030)
            line.text = gb.decode(body);
        else if (guess.encoding == TextEncoding::Utf8)
            line.text = utf8.decode(body);
        else
            line.text = DecodeText(body, guess.encoding);
        line.cr = ended && line.text.endsWith(u'\r');
        if (line.cr)
            line.text.chop(1);
        if (ended && !crlfKnown) {
            doc.crlf = line.cr;
            crlfKnown = true;
        }
        doc.lines.push_back(std::move(line));
        start = next;
    }
    return doc;
}

QString SectionOf(const QString &fullKey) {
    return fullKey.left(fullKey.indexOf(QLatin1Char('/')));
}

// The existing file with only the lines of changed keys rewritten, removed keys dropped
// and missing keys added to their sections; every other byte stays as it was, and new
// lines are written in the file's own encoding.
QByteArray UpdatedText(const IniDocument &doc, const IniValues &values,
                       const QStringList &removed) {
    const auto encode = [&](const QString &text) { return EncodeText(text, doc.encoding); };
    const QByteArray lineEnd = encode(doc.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    const QSet<QString> removedKeys(removed.begin(), removed.end());

    // Where each key is last given (the one that counts) and where each section ends.
    QHash<QString, qsizetype> lastLine;
    QHash<QString, qsizetype> sectionEnd;
    QSet<QString> sectionsSeen;
    std::vector<QString> lineSection(doc.lines.size());
    std::vector<IniLine> parsedLines(doc.lines.size());
    {
        QString section;
        for (size_t i = 0; i < doc.lines.size(); ++i) {
            const IniLine parsed = ParseLine(doc.lines[i].text, section);
            sectionsSeen.insert(section);
            if (!parsed.key.isEmpty())
                lastLine[parsed.key] = qsizetype(i);
            // New keys of a section go after its last key (or its header), before any
            // blank or comment lines that lead to the next section.
            if (!parsed.key.isEmpty() || parsed.header || !sectionEnd.contains(section))
                sectionEnd[section] = qsizetype(i);
            lineSection[i] = section;
            parsedLines[i] = parsed;
        }
    }
    // The keys the file does not have yet, by section, in the program's order.
    QHash<QString, QStringList> missing;
    QStringList newSections;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (lastLine.contains(it.key()))
            continue;
        const QString section = SectionOf(it.key());
        if (!missing.contains(section) && !sectionsSeen.contains(section))
            newSections.append(section);
        missing[section].append(it.key());
    }
    for (auto it = missing.begin(); it != missing.end(); ++it) {
        const QString &section = it.key();
        std::stable_sort(it->begin(), it->end(), [&](const QString &a, const QString &b) {
            return KeyRank(section, a.mid(section.size() + 1)) <
                   KeyRank(section, b.mid(section.size() + 1));
        });
    }
    const auto keyLine = [&](const QString &fullKey, const QByteArray &end) {
        const QString key = fullKey.mid(fullKey.indexOf(QLatin1Char('/')) + 1);
        return encode(key + QLatin1Char('=') + QuotedWhenNeeded(values.value(fullKey))) + end;
    };

    QByteArray out = doc.mark;
    bool open = false;  // the last line written has no line end
    bool blank = false; // the last line written is blank
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const IniLineBytes &line = doc.lines[i];
        const IniLine &parsed = parsedLines[i];
        if (!parsed.key.isEmpty() && removedKeys.contains(parsed.key))
            continue;
        if (!parsed.key.isEmpty() && values.contains(parsed.key) &&
            lastLine.value(parsed.key) == qsizetype(i) &&
            values.value(parsed.key) != parsed.value) {
            // The rewritten line keeps its own line end (the last line gets one).
            out += keyLine(parsed.key, line.ended ? encode(line.cr ? QStringLiteral("\r\n")
                                                                   : QStringLiteral("\n"))
                                                  : lineEnd);
            open = false;
            blank = false;
        } else {
            out += line.raw;
            open = !line.ended;
            blank = line.ended && Trimmed(line.text).isEmpty();
        }
        const QString &section = lineSection[i];
        if (sectionEnd.value(section, -1) == qsizetype(i)) {
            for (const QString &key : missing.value(section)) {
                if (open)
                    out += lineEnd;
                out += keyLine(key, lineEnd);
                open = blank = false;
            }
        }
    }
    // Sections the file does not have yet, in the program's order, after everything else.
    std::stable_sort(
        newSections.begin(), newSections.end(),
        [](const QString &a, const QString &b) { return SectionRank(a) < SectionRank(b); });
    for (const QString &s : newSections) {
        if (open)
            out += lineEnd;
        if (out.size() > doc.mark.size() && !blank)
            out += lineEnd;
        out += encode(QLatin1Char('[') + s + QLatin1Char(']')) + lineEnd;
        for (const QString &key : missing.value(s))
            out += keyLine(key, lineEnd);
        open = blank = false;
    }
    return out;
}

IniValues ValuesOf(const IniDocument &doc) {
    IniValues values;
    QString section;
    for (const IniLineBytes &line : doc.lines) {
        const IniLine parsed = ParseLine(line.text, section);
        if (!parsed.key.isEmpty())
            values.insert(parsed.key, parsed.value);
    }
    return values;
}

// The updated bytes of an existing file, in its encoding. Throws CoreError naming `path`
// when the file cannot be updated so that the next read finds it as this one did.
QByteArray UpdatedFileText(const QString &path, const QByteArray &original, const IniValues &kept,
                           const QStringList &removed) {
    const IniDocument doc = SplitDocument(original);
    const bool utf16 =
        doc.encoding == TextEncoding::Utf16LE || doc.encoding == TextEncoding::Utf16BE;
    if (utf16 && (original.size() - doc.mark.size()) % 2 != 0)
        throw CoreError(QStringLiteral("Cannot write \"%1\": a UTF-16 file with an odd number of "
                                       "bytes; new lines would not line up with it")
                            .arg(path)
                            .toStdString());
    QByteArray text = UpdatedText(doc, kept, removed);
    // The next run must read the file as this one did: an update that would change the
    // file's encoding as read (a value GB18030 holds outside GB2312, say) is refused.
    const TextEncodingGuess after = GuessTextEncoding(text);
    if (after.encoding != doc.encoding || after.markBytes != doc.mark.size())
        throw CoreError(
            QStringLiteral("Cannot write \"%1\": the file is in %2, and the new values "
                           "would make it read as %3; save it as UTF-8 first")
                .arg(path, TextEncodingName(doc.encoding), TextEncodingName(after.encoding))
                .toStdString());
    return text;
}

} // namespace

IniValues ReadIniFile(const QString &path) {
    try {
        return ReadIniFileOrThrow(path);
    } catch (const CoreError &) {
        return {}; // unreadable or too large: the defaults serve
    }
}

IniValues ReadIniFileOrThrow(const QString &path) {
    if (QFileInfo(path).isDir())
        throw CoreError(QStringLiteral("Cannot read \"%1\": a folder, not a settings file")
                            .arg(path)
                            .toStdString());
    return ValuesOf(SplitDocument(ReadIniBytes(path)));
}

void UpdateIniFile(const QString &path, const IniValues &values, const QStringList &removed) {
    const QByteArray original = ReadIniBytes(path);
    IniValues kept = values;
    for (const QString &key : removed)
        kept.remove(key);
    QByteArray text;
    if (original.trimmed().isEmpty()) {
        text = FreshText(kept).toUtf8();
    } else {
        text = UpdatedFileText(path, original, kept, removed);
    }
    // Last guard: the file as written must read back as the values it was given.
    const IniValues reread = ValuesOf(SplitDocument(text));
    for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
        if (reread.value(it.key()) != it.value() || !reread.contains(it.key()))
            throw CoreError(QStringLiteral("Cannot write \"%1\": the updated file would not read "
                                           "back %2 as written; nothing was changed")
                                .arg(path, it.key())
                                .toStdString());
    for (const QString &key : removed)
        if (reread.contains(key))
            throw CoreError(QStringLiteral("Cannot write \"%1\": the updated file would still "
                                           "hold %2; nothing was changed")
                                .arg(path, key)
                                .toStdString());
    ReplaceFile(path, text, "Cannot write");
}

bool IniValueStorable(const QString &value) {
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}
