#include "settings/ini_file.h"

#include "settings/settings_fields.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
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

} // namespace

IniValues ReadIniFile(const QString &path) {
    IniValues values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QString section;
    for (QString line : DecodeFile(file.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = CanonicalSection(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = CanonicalKey(section, line.left(equals).trimmed());
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        values.insert(section + QLatin1Char('/') + key, value);
    }
    return values;
}

QString WriteIniFile(const QString &path, const IniValues &values) {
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(text.toUtf8());
    if (!file.commit())
        return file.errorString();
    return QString();
}

bool IniValueStorable(const QString &value) {
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}
