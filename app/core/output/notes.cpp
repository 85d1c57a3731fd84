#include "output/notes.h"

#include <QLocale>

namespace {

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
                      const NotesRequest &request, const OutputTexts &texts) {
    const QString source = texts.sourceNote + state.SourceName + state.InputText;
    const QString size = texts.sizeNote + QString::number(request.width) + QLatin1Char('X') +
                         QString::number(request.height);
    if (settings.Comment == 0)
        return {source, size};
    // Short date, a space, long time: one formatting pass, so the time zone is looked up once.
    const QLocale locale = QLocale::system();
    const QString when =
        locale.toString(request.now, locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" ") +
                                         locale.timeFormat(QLocale::LongFormat));
    return {texts.warningNote, source, size, texts.formatNote + state.StatusText,
            texts.dateNote + when};
}

} // namespace

QString FormatName(int format, const OutputTexts &texts) {
    if (format >= 0 && format < texts.formatNames.size())
        return texts.formatNames[format];
    return QStringLiteral("Format %1").arg(format);
}

QString StatusText(const Settings &settings, int32_t size, const OutputTexts &texts) {
    QString text = FormatName(settings.KernoFormat, texts) + QLatin1Char('/') +
                   QString::number(size) + texts.byteUnit;
    if (settings.KernoCompress)
        text += texts.compressed;
    return text;
}

Notes BuildNotes(const Settings &settings, const OutputState &state, const NotesRequest &request,
                 const OutputTexts &texts) {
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
