#include "output/notes.h"

#include "texts/language_all.h"

#include <QLocale>

namespace {

const QString kMainWindow = QStringLiteral("TForm1");
// The options dialog's drop-down list of output formats.
const QString kOptionsWindow = QStringLiteral("TOption2");
const QString kFormatList = QStringLiteral("ComboBox1.Items");

QString Ids(const LanguageAll &texts, int id) {
    return texts.GetText(kMainWindow, QStringLiteral("IDS_%1").arg(id));
}

struct Banners {
    QString opening;
    QString closing;
};

Banners BannersOf(int txtFormat) {
    if (txtFormat == 1) {
        const QString line = QLatin1Char(';') + QString(79, QLatin1Char('-'));
        return {line, line};
    }
    return {QStringLiteral("/*") + QString(78, QLatin1Char('-')),
            QString(78, QLatin1Char('-')) + QStringLiteral("*/")};
}

// NameOfKerno with its three-digit counter advanced when a new source came in.
struct AdvancedName {
    QString name;  // empty when the counter cannot be read
    QString error; // the reason otherwise
};

AdvancedName AdvanceName(const QString &name, bool newSource) {
    const QString digits = name.right(3);
    bool digitsOnly = name.size() >= 3;
    uint number = 0;
    for (const QChar c : digits) {
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        number = number * 10 + static_cast<uint>(c.unicode() - u'0');
    }
    if (!digitsOnly)
        return {QString(), QStringLiteral("'%1' is not a valid integer value").arg(digits)};
    if (newSource)
        ++number;
    return {name.left(name.size() - 3) + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')),
            QString()};
}

QStringList NoteLines(const Settings &settings, const OutputState &state,
                      const NotesRequest &request, const LanguageAll &texts) {
    const QString source = Ids(texts, 70) + state.SourceName + state.InputText;
    const QString size = Ids(texts, 71) + QString::number(request.width) + QLatin1Char('X') +
                         QString::number(request.height);
    if (settings.Comment == 0)
        return {source, size};
    const QLocale locale = QLocale::system();
    const QString when = locale.toString(request.now.date(), QLocale::ShortFormat) +
                         QLatin1Char(' ') +
                         locale.toString(request.now.time(), QLocale::LongFormat);
    return {Ids(texts, 72), source, size, Ids(texts, 75) + state.StatusText, Ids(texts, 76) + when};
}

} // namespace

QString FormatName(int format, const LanguageAll &texts) {
    const QStringList names = texts.Items(kOptionsWindow, kFormatList);
    if (format >= 0 && format < names.size())
        return names[format];
    return QStringLiteral("Format %1").arg(format);
}

QString StatusText(const Settings &settings, int32_t size, const LanguageAll &texts) {
    QString text = FormatName(settings.KernoFormat, texts) + QLatin1Char('/') +
                   QString::number(size) + Ids(texts, 66);
    if (settings.KernoCompress)
        text += Ids(texts, 67);
    return text;
}

Notes BuildNotes(const Settings &settings, const OutputState &state, const NotesRequest &request,
                 const LanguageAll &texts) {
    Notes notes{state, QString()};
    OutputState &out = notes.state;
    out.DataSize = request.size;
    out.StatusText = StatusText(settings, request.size, texts);
    out.NotesLines.clear();
    if (settings.Comment == 2)
        return notes;

    QStringList lines;
    if (settings.AutoName) {
        const AdvancedName advanced = AdvanceName(state.NameOfKerno, state.NewSource);
        if (!advanced.error.isEmpty()) {
            notes.error = advanced.error;
            return notes;
        }
        out.NameOfKerno = advanced.name;
        if (settings.TxtFormat == 0)
            lines << out.NameOfKerno + QStringLiteral("[]=") << QStringLiteral("{");
        else if (settings.TxtFormat == 1)
            lines << out.NameOfKerno + QLatin1Char(':');
    }
    const Banners banners = BannersOf(settings.TxtFormat);
    lines << banners.opening << NoteLines(settings, out, request, texts) << banners.closing;
    out.NotesLines = lines;
    return notes;
}
