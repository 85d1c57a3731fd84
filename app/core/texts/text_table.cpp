/*
 * Reads the TAB-separated table format into a hash keyed by section and identifier, and keeps each
 * section's identifiers in first-seen order for Ids. Parse drops a leading BOM, strips CR line
 * ends, skips blank and '#' lines, and records each rejected line with its 1-based number; a
 * rejected row adds nothing to the table. Lookups fall back to the first language when the asked
 * one is empty or out of range.
 */
#include "texts/text_table.h"

#include "texts/web_address.h"

#include <QFile>

namespace {

struct SectionName {
    TextSection section;
    const char *word;
};

constexpr SectionName kSectionNames[] = {
    {TextSection::Caption, "caption"}, {TextSection::Hint, "hint"},
    {TextSection::Font, "font"},       {TextSection::Charset, "charset"},
    {TextSection::Items, "items"},     {TextSection::Property, "property"},
    {TextSection::Strings, "string"},
};

// Empty fields are rejected, so this word is the only way a row can hold a deliberately empty
// text.
const char kEmptyMark[] = "<none>";

bool SectionFromWord(const QString &word, TextSection *section) {
    for (const SectionName &name : kSectionNames) {
        if (word == QLatin1String(name.word)) {
            *section = name.section;
            return true;
        }
    }
    return false;
}

// Undoes the escapes of the file format; returns false on an unknown escape.
bool Unescape(const QString &field, QString *text) {
    if (field == QLatin1String(kEmptyMark)) {
        text->clear();
        return true;
    }
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A trailing backslash sees a null QChar and falls to the unknown-escape branch, as does
        // any other letter: "a\x" fails.
        const QChar next = i + 1 < field.size() ? field.at(i + 1) : QChar();
        if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            return false;
        ++i;
    }
    // The host is substituted after the escapes are undone, on the finished text.
    out.replace(QLatin1String("{webhost}"), QLatin1String(kWebHost));
    *text = out;
    return true;
}

} // namespace

QString TextTable::Key(TextSection section, const QString &id) {
    // Joins the section number and the identifier with the unit separator: Strings (6) and
    // "IDS_58" give "6", U+001F, "IDS_58".
    return QString::number(static_cast<int>(section)) + QLatin1Char('\x1f') + id;
}

TextTable TextTable::Parse(const QByteArray &utf8) {
    TextTable table;
    QString all = QString::fromUtf8(utf8);
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        auto problem = [&](const QString &reason) { table.problems_.push_back({n + 1, reason}); };
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Two plus kLanguageCount gives 4 fields, so a TAB inside a text has to be written as the
        // \t escape.
        if (fields.size() != 2 + kLanguageCount) {
            problem(QStringLiteral("expected 4 TAB-separated fields, found %1").arg(fields.size()));
            continue;
        }
        TextSection section;
        if (!SectionFromWord(fields.at(0), &section)) {
            problem(QStringLiteral("unknown section \"%1\"").arg(fields.at(0)));
            continue;
        }
        const QString id = fields.at(1);
        if (id.isEmpty()) {
            problem(QStringLiteral("empty identifier"));
            continue;
        }
        Row row;
        bool ok = true;
        for (int lang = 0; lang < kLanguageCount && ok; ++lang) {
            const QString &field = fields.at(2 + lang);
            if (field.isEmpty()) {
                problem(QStringLiteral("empty text in language %1; write %2 for a deliberate one")
                            .arg(lang + 1)
                            .arg(QLatin1String(kEmptyMark)));
                ok = false;
            } else if (!Unescape(field, &row.texts[lang])) {
                problem(QStringLiteral("unknown backslash escape in language %1").arg(lang + 1));
                ok = false;
            }
        }
        if (!ok)
            continue;
        const QString key = Key(section, id);
        // The identifier is listed only when first seen, so a duplicate row replaces the texts but
        // keeps the earlier position in Ids.
        if (!table.rows_.contains(key))
            table.order_[static_cast<int>(section)].append(id);
        table.rows_.insert(key, row);
    }
    return table;
}

TextTable TextTable::FromResource(const QString &windowClass) {
    QFile file(QStringLiteral(":/texts/%1.tsv").arg(windowClass));
    if (!file.open(QIODevice::ReadOnly))
        return TextTable();
    return Parse(file.readAll());
}

QString TextTable::Text(TextSection section, const QString &id, int language) const {
    const auto it = rows_.constFind(Key(section, id));
    if (it == rows_.constEnd())
        return QString();
    if (language >= 1 && language <= kLanguageCount && !it->texts[language - 1].isEmpty())
        return it->texts[language - 1];
    return it->texts[0];
}

QStringList TextTable::Items(const QString &id, int language) const {
    const QString text = Text(TextSection::Items, id, language);
    if (text.isEmpty())
        return QStringList();
    // The line breaks come from the \n escapes of the table file; one item without a break gives a
    // one-element list.
    return text.split(QLatin1Char('\n'));
}

bool TextTable::Contains(TextSection section, const QString &id) const {
    return rows_.contains(Key(section, id));
}

QStringList TextTable::Ids(TextSection section) const {
    return order_.value(static_cast<int>(section));
}

QString GetText(const TextTable &table, const QString &id, int language) {
    return table.Text(TextSection::Strings, id, language);
}
