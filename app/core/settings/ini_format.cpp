/*
 * Supplies a QSettings storage format that reads and writes INI text literally. ReadLiteralIni
 * decodes the whole file, maps known sections and keys to the program's spelling and fills the map
 * with "Section/Key" entries. WriteLiteralIni groups the map by section, orders sections and keys
 * by the program's lists and writes UTF-8. ValueText adds quotes that the reader strips again, so
 * a written value reads back unchanged. LiteralIniFormat registers the pair once and returns the
 * same format on every call.
 */
#include "settings/ini_format.h"

#include "settings/settings_fields.h"

#include <QIODevice>
#include <QMap>
#include <QStringDecoder>

namespace {

// Decodes as UTF-8 first; GB18030 is tried only when that reports an error, and its text is used
// only if it also decodes without error, otherwise the UTF-8 text with replacement characters
// stays. A leading byte-order mark is dropped in either case.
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

// The program's spelling of a section or key typed in another case.
QString CanonicalSection(const QString &section) {
    for (const char *known : SettingSections()) {
        if (section.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return QLatin1String(known);
    }
    return section;
}

// Expects the section already in the program's spelling, because the section match here is case
// sensitive. A recent-file key typed with its prefix in another case gets the program's prefix and
// keeps what follows it.
QString CanonicalKey(const QString &section, const QString &key) {
    for (const SettingField &field : SettingFields()) {
        if (section == QLatin1String(field.section) &&
            key.compare(QLatin1String(field.key), Qt::CaseInsensitive) == 0)
            return QLatin1String(field.key);
    }
    if (section == QLatin1String(kRecentSection) &&
        key.startsWith(QLatin1String(kRecentKeyPrefix), Qt::CaseInsensitive))
        return QLatin1String(kRecentKeyPrefix) + key.mid(int(strlen(kRecentKeyPrefix)));
    return key;
}

bool ReadLiteralIni(QIODevice &device, QSettings::SettingsMap &map) {
    const QString text = DecodeFile(device.readAll());
    QString section;
    // Splitting on LF alone also works for CRLF files, because trimming removes the trailing CR.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = CanonicalSection(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        // equals is 0 for a line starting with '=', which has an empty key; the test below skips
        // it just like a line with no '='.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue; // not a key line; the other keys still count
        const QString key = CanonicalKey(section, line.left(equals).trimmed());
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // Keys before any header are stored without a slash; inserting again replaces the old
        // entry, so the last occurrence of a key wins.
        map.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key, value);
    }
    return true;
}

// A value with a leading space such as " a" is written in quotes, survives the reader's trim and
// loses only the added quotes; a value that itself starts and ends with a quote gets a second pair
// for the reader to remove.
QString ValueText(const QVariant &value) {
    QString text = value.toString();
    const bool edgeSpace = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    const bool enclosed =
        text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
    if (edgeSpace || enclosed)
        text = QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

// Position of a key in the written file: known keys in the program's
// order, recent files by number, anything else after them by name.
int KeyRank(const QString &section, const QString &key) {
    const std::vector<SettingField> &fields = SettingFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (section == QLatin1String(fields[i].section) && key == QLatin1String(fields[i].key))
            return int(i);
    }
    if (section == QLatin1String(kRecentSection) &&
        key.startsWith(QLatin1String(kRecentKeyPrefix))) {
        bool ok = false;
        const int n = key.mid(int(strlen(kRecentKeyPrefix))).toInt(&ok);
        if (ok)
            return n;
    }
    return 1000;
}

int SectionRank(const QString &section) {
    const std::vector<const char *> &sections = SettingSections();
    for (size_t i = 0; i < sections.size(); ++i) {
        if (section == QLatin1String(sections[i]))
            return int(i);
    }
    return 1000;
}

bool WriteLiteralIni(QIODevice &device, const QSettings::SettingsMap &map) {
    // section -> (key, value); top-level keys go first, under no header.
    QMap<QString, QVector<QPair<QString, QString>>> sections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        sections[section].append({key, ValueText(it.value())});
    }
    // QMap keys come sorted by name, and the stable sort keeps that order among sections of equal
    // rank, so unknown sections follow the known ones alphabetically.
    QStringList order = sections.keys();
    std::stable_sort(order.begin(), order.end(), [](const QString &a, const QString &b) {
        if (a.isEmpty() != b.isEmpty())
            return a.isEmpty();
        return SectionRank(a) < SectionRank(b);
    });
    QString out;
    for (const QString &section : order) {
        auto keys = sections.value(section);
        std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
            return KeyRank(section, a.first) < KeyRank(section, b.first);
        });
        if (!section.isEmpty())
            out += QLatin1Char('[') + section + QLatin1String("]\n");
        for (const auto &[key, value] : keys)
            out += key + QLatin1Char('=') + value + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    // The output is UTF-8 without a byte-order mark; QSettings is told of a failure only when the
    // write itself fails.
    return device.write(out.toUtf8()) >= 0;
}

} // namespace

bool IniValueStorable(const QString &value) {
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}

QSettings::Format LiteralIniFormat() {
    // The static makes registration happen once; later calls return the same format id.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("INI"), ReadLiteralIni, WriteLiteralIni);
    return format;
}
