#include "settings/ini_file.h"

#include "settings/settings_fields.h"

#include "core_error.h"
#include "files/read_file.h"
#include "files/write_file.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVector>

#include <algorithm>
#include <cstring>

namespace {

QString DecodeFile(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder gb("GB18030");
        if (gb.isValid()) {
            const QString wide = gb.decode(bytes);
            if (!gb.hasError())
                text = wide;
        }
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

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

IniLine ParseLine(QString line, QString &section) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
        return {};
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
        section = CanonicalSection(line.mid(1, line.size() - 2).trimmed());
        return {{}, {}, true};
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return {};
    const QString key = CanonicalKey(section, line.left(equals).trimmed());
    QString value = line.mid(equals + 1).trimmed();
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

bool IsUtf8(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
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

// The file's lines, each with its own line end (the last may have none).
QList<QByteArray> SplitLines(const QByteArray &bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.mid(start, end - start));
        start = end;
    }
    return lines;
}

QByteArray LineEndOf(const QByteArray &line) {
    if (line.endsWith("\r\n"))
        return QByteArrayLiteral("\r\n");
    return line.endsWith('\n') ? QByteArrayLiteral("\n") : QByteArray();
}

// The existing file with only the lines of changed keys rewritten, removed keys dropped
// and missing keys added to their sections; every other byte stays as it was.
QByteArray UpdatedText(const QByteArray &original, const IniValues &values,
                       const QStringList &removed) {
    const bool utf8 = IsUtf8(original);
    QStringDecoder gbCheck("GB18030");
    bool gb = false;
    if (!utf8 && gbCheck.isValid()) {
        const QString text = gbCheck.decode(original);
        gb = !gbCheck.hasError();
    }
    const auto decode = [&](const QByteArray &line) {
        if (gb) {
            QStringDecoder decoder("GB18030");
            return QString(decoder.decode(line));
        }
        return QString::fromUtf8(line);
    };
    const auto encode = [&](const QString &text) {
        if (gb) {
            QStringEncoder encoder("GB18030");
            return QByteArray(encoder.encode(text));
        }
        return text.toUtf8();
    };
    const QByteArray lineEnd =
        original.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    const QList<QByteArray> lines = SplitLines(original);

    // Where each key is last given (the one that counts) and where each section ends.
    QHash<QString, qsizetype> lastLine;
    QHash<QString, qsizetype> sectionEnd;
    QStringList sectionsSeen;
    {
        QString section;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const IniLine parsed = ParseLine(decode(lines[i]), section);
            if (!sectionsSeen.contains(section))
                sectionsSeen.append(section);
            if (!parsed.key.isEmpty())
                lastLine[parsed.key] = i;
            // New keys of a section go after its last key (or its header), before any
            // blank or comment lines that lead to the next section.
            if (!parsed.key.isEmpty() || parsed.header || !sectionEnd.contains(section))
                sectionEnd[section] = i;
        }
    }
    QSet<QString> written;
    const auto keyLine = [&](const QString &fullKey, const QByteArray &end) {
        const QString key = fullKey.mid(fullKey.indexOf(QLatin1Char('/')) + 1);
        return encode(key + QLatin1Char('=') + QuotedWhenNeeded(values.value(fullKey))) + end;
    };
    const auto missingOf = [&](const QString &section) {
        QStringList keys;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            if (!lastLine.contains(it.key()) &&
                it.key().left(it.key().indexOf(QLatin1Char('/'))) == section)
                keys.append(it.key());
        std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
            return KeyRank(section, a.mid(section.size() + 1)) <
                   KeyRank(section, b.mid(section.size() + 1));
        });
        return keys;
    };

    QByteArray out;
    QString section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const IniLine parsed = ParseLine(decode(line), section);
        if (!parsed.key.isEmpty() && removed.contains(parsed.key))
            continue;
        if (!parsed.key.isEmpty() && values.contains(parsed.key) && lastLine[parsed.key] == i &&
            values.value(parsed.key) != parsed.value)
            out += keyLine(parsed.key, LineEndOf(line).isEmpty() ? lineEnd : LineEndOf(line));
        else
            out += line;
        if (sectionEnd.value(section, -1) == i) {
            for (const QString &key : missingOf(section)) {
                if (!out.isEmpty() && !out.endsWith('\n'))
                    out += lineEnd;
                out += keyLine(key, lineEnd);
                written.insert(key);
            }
        }
    }
    // Sections the file does not have yet, in the program's order, after everything else.
    QStringList newSections;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString s = it.key().left(it.key().indexOf(QLatin1Char('/')));
        if (!sectionsSeen.contains(s) && !newSections.contains(s))
            newSections.append(s);
    }
    std::stable_sort(
        newSections.begin(), newSections.end(),
        [](const QString &a, const QString &b) { return SectionRank(a) < SectionRank(b); });
    for (const QString &s : newSections) {
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += lineEnd;
        if (!out.isEmpty() && !out.endsWith(lineEnd + lineEnd))
            out += lineEnd;
        out += encode(QLatin1Char('[') + s + QLatin1Char(']')) + lineEnd;
        for (const QString &key : missingOf(s))
            out += keyLine(key, lineEnd);
    }
    return out;
}

} // namespace

IniValues ReadIniFile(const QString &path) {
    IniValues values;
    QByteArray bytes;
    try {
        bytes = ReadIniBytes(path);
    } catch (const CoreError &) {
        return values; // unreadable or too large: the defaults serve
    }
    QString section;
    for (const QString &line : DecodeFile(bytes).split(QLatin1Char('\n'))) {
        const IniLine parsed = ParseLine(line, section);
        if (!parsed.key.isEmpty())
            values.insert(parsed.key, parsed.value);
    }
    return values;
}

void UpdateIniFile(const QString &path, const IniValues &values, const QStringList &removed) {
    const QByteArray original = ReadIniBytes(path);
    IniValues kept = values;
    for (const QString &key : removed)
        kept.remove(key);
    const QByteArray text = original.trimmed().isEmpty() ? FreshText(kept).toUtf8()
                                                         : UpdatedText(original, kept, removed);
    ReplaceFile(path, text, "Cannot write");
}

bool IniValueStorable(const QString &value) {
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}
