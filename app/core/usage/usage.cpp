#include "usage.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Help columns: two spaces, the option and its argument in 20, then the description.
constexpr int kIndent = 2;
constexpr int kTagWidth = 20;

QString Tag(const OptionUsage &option) {
    return option.argument.isEmpty() ? option.name : option.name + u' ' + option.argument;
}

bool IsOption(const OptionUsage &option) {
    return option.name.startsWith(u'-');
}

void AppendOptions(QStringList &lines, const std::vector<OptionUsage> &options) {
    const QString pad(kIndent + kTagWidth, u' ');
    for (const OptionUsage &option : options) {
        const QStringList text = option.description.split(u'\n');
        const QString tag = QString(kIndent, u' ') + Tag(option);
        if (tag.size() < pad.size()) {
            lines << tag.leftJustified(pad.size()) + text.first();
        } else {
            lines << tag << pad + text.first();
        }
        for (qsizetype i = 1; i < text.size(); ++i)
            lines << pad + text.at(i);
    }
}

// Each synopsis line after "usage: ", the later ones under the first.
void AppendSynopsis(QStringList &lines, const QString &synopsis) {
    const QStringList text = synopsis.split(u'\n');
    for (qsizetype i = 0; i < text.size(); ++i)
        lines << (i == 0 ? QStringLiteral("usage: ") : QStringLiteral("       ")) + text.at(i);
}

void AppendText(QStringList &lines, const QString &text) {
    if (text.isEmpty())
        return;
    lines << QString() << text.split(u'\n');
}

// --- roff -------------------------------------------------------------------------------

// Text for a roff line: backslashes and dashes escaped (a dash is typed as a minus sign),
// characters beyond ASCII by their code, a leading dot or quote made harmless.
QString Roff(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\e");
        else if (c == u'-')
            out += QStringLiteral("\\-");
        else if (c.unicode() < 0x80)
            out += c;
        else
            out += QStringLiteral("\\[u%1]").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper();
    }
    if (out.startsWith(u'.') || out.startsWith(u'\''))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// Paragraphs of a description: its lines joined (roff fills them), ".PP" between.
void RoffText(QStringList &page, const QString &text) {
    if (text.isEmpty())
        return;
    page << QStringLiteral(".PP");
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().isEmpty())
            page << QStringLiteral(".PP");
        else
            page << Roff(line.trimmed());
    }
}

void RoffOptions(QStringList &page, const std::vector<OptionUsage> &options) {
    for (const OptionUsage &option : options) {
        page << QStringLiteral(".TP");
        QString tag = QStringLiteral("\\fB") + Roff(option.name) + QStringLiteral("\\fR");
        if (!option.argument.isEmpty())
            tag += QStringLiteral(" \\fI") + Roff(option.argument) + QStringLiteral("\\fR");
        page << tag;
        for (const QString &line : option.description.split(u'\n'))
            page << Roff(line.trimmed());
    }
}

void RoffSynopsis(QStringList &page, const QString &synopsis) {
    page << QStringLiteral(".nf");
    for (const QString &line : synopsis.split(u'\n'))
        page << Roff(line);
    page << QStringLiteral(".fi");
}

// --- completion -----------------------------------------------------------------------

QString ShellQuoted(const QString &text) {
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString Words(const std::vector<OptionUsage> &options) {
    QStringList words;
    for (const OptionUsage &option : options)
        if (IsOption(option))
            words << option.name;
    return words.join(u' ');
}

std::vector<OptionUsage> AllOptions(const CommandUsage &command) {
    std::vector<OptionUsage> all = command.options;
    all.insert(all.end(), command.shared.begin(), command.shared.end());
    all.push_back({QStringLiteral("--help"), {}, {}, {}});
    return all;
}

// The bash lines that complete one command's words: the value of the option before the
// cursor, else its options, else its files when it takes a file argument.
void BashCommand(QStringList &out, const std::vector<OptionUsage> &options, const QString &indent) {
    QStringList files, free;
    std::vector<const OptionUsage *> valued;
    bool fileArgument = false;
    for (const OptionUsage &option : options) {
        if (!IsOption(option)) {
            fileArgument = fileArgument || TakesFile(option);
        } else if (!option.values.isEmpty()) {
            valued.push_back(&option);
        } else if (TakesFile(option)) {
            files << option.name;
        } else if (!option.argument.isEmpty()) {
            free << option.name;
        }
    }
    out << indent + QStringLiteral("case $prev in");
    if (!files.isEmpty())
        out << indent + files.join(u'|') + QStringLiteral(") _runeplot_files; return 0 ;;");
    for (const OptionUsage *option : valued)
        out << indent + option->name + QStringLiteral(") _runeplot_words ") +
                   ShellQuoted(option->values) + QStringLiteral("; return 0 ;;");
    if (!free.isEmpty())
        out << indent + free.join(u'|') + QStringLiteral(") return 0 ;;");
    out << indent + QStringLiteral("esac");
    out << indent + QStringLiteral("if [[ $cur == -* ]]; then _runeplot_words ") +
               ShellQuoted(Words(options)) + QStringLiteral("; return 0; fi");
    if (fileArgument)
        out << indent + QStringLiteral("_runeplot_files");
}

QString FishDescription(const OptionUsage &option) {
    QString first = option.description.section(u'\n', 0, 0).trimmed();
    first.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + first + u'\'';
}

void FishOptions(QStringList &out, const QString &head, const std::vector<OptionUsage> &options) {
    for (const OptionUsage &option : options) {
        QString line = head;
        if (!IsOption(option)) {
            if (!TakesFile(option))
                continue;
            out << line + QStringLiteral(" -F");
            continue;
        }
        if (option.name.startsWith(QLatin1String("--")))
            line += QStringLiteral(" -l ") + option.name.mid(2);
        else
            line += QStringLiteral(" -s ") + option.name.mid(1);
        if (!option.values.isEmpty())
            line += QStringLiteral(" -x -a ") + ShellQuoted(option.values);
        else if (TakesFile(option))
            line += QStringLiteral(" -r -F");
        else if (!option.argument.isEmpty())
            line += QStringLiteral(" -x");
        if (!option.description.isEmpty())
            line += QStringLiteral(" -d ") + FishDescription(option);
        out << line;
    }
}

} // namespace

bool TakesFile(const OptionUsage &option) {
    static const QRegularExpression file(QStringLiteral("\\b(FILE|OUT)\\b"));
    return file
        .match(option.argument.isEmpty() && !IsOption(option) ? option.name : option.argument)
        .hasMatch();
}

bool ListsOption(const CommandUsage &command, const QString &name) {
    const auto named = [&name](const OptionUsage &o) { return IsOption(o) && o.name == name; };
    return std::any_of(command.options.begin(), command.options.end(), named) ||
           std::any_of(command.shared.begin(), command.shared.end(), named);
}

QStringList OptionLines(const std::vector<OptionUsage> &options) {
    QStringList lines;
    AppendOptions(lines, options);
    return lines;
}

QStringList CommandHelp(const CommandUsage &command) {
    QStringList lines;
    AppendSynopsis(lines, command.synopsis);
    AppendText(lines, command.description);
    lines << QString();
    AppendOptions(lines, command.options);
    AppendText(lines, command.closing);
    AppendOptions(lines, command.shared);
    return lines;
}

QStringList ProgramHelp(const ProgramUsage &program) {
    QStringList lines;
    AppendSynopsis(lines, program.synopsis);
    AppendText(lines, program.description);
    if (!program.commands.empty()) {
        lines << QString() << QStringLiteral("commands:");
        for (const CommandUsage &c : program.commands)
            lines << QStringLiteral("  %1  %2").arg(c.name, -6).arg(c.summary);
    }
    if (!program.options.empty()) {
        lines << QString() << QStringLiteral("options:");
        AppendOptions(lines, program.options);
    }
    AppendText(lines, program.closing);
    return lines;
}

QString ManualPage(const ProgramUsage &program, const QString &version) {
    QStringList page{
        QStringLiteral(".\\\" Generated from the program's option tables; do not edit."),
        QStringLiteral(".TH %1 1 \"\" \"Runeplot %2\" \"User Commands\"")
            .arg(Roff(program.name.toUpper()), Roff(version)),
        QStringLiteral(".SH NAME"),
        Roff(program.name) + QStringLiteral(" \\- ") + Roff(program.summary),
        QStringLiteral(".SH SYNOPSIS"),
    };
    RoffSynopsis(page, program.synopsis);
    page << QStringLiteral(".SH DESCRIPTION");
    RoffText(page, program.description);
    if (!program.commands.empty()) {
        page << QStringLiteral(".PP") << QStringLiteral("The commands:");
        for (const CommandUsage &c : program.commands) {
            page << QStringLiteral(".TP")
                 << QStringLiteral("\\fB") + Roff(c.name) + QStringLiteral("\\fR");
            page << Roff(c.summary);
        }
    }
    if (!program.options.empty()) {
        page << QStringLiteral(".SH OPTIONS");
        RoffOptions(page, program.options);
    }
    for (const CommandUsage &c : program.commands) {
        page << QStringLiteral(".SH \"%1 %2\"")
                    .arg(Roff(program.name.toUpper()), Roff(c.name.toUpper()));
        RoffSynopsis(page, c.synopsis);
        RoffText(page, c.description);
        RoffOptions(page, c.options);
        RoffText(page, c.closing);
        RoffOptions(page, c.shared);
    }
    for (const ManualSection &section : program.sections) {
        page << QStringLiteral(".SH ") + Roff(section.title.toUpper());
        RoffText(page, section.text);
        RoffOptions(page, section.items);
    }
    return page.join(u'\n') + u'\n';
}

QString BashCompletion(const ProgramUsage &program) {
    const QString function = QStringLiteral("_") + program.name;
    QStringList out{
        QStringLiteral("# bash completion for %1; generated from its option tables.")
            .arg(program.name),
        QStringLiteral("_runeplot_words() { mapfile -t COMPREPLY < <(compgen -W \"$1\" -- "
                       "\"$cur\"); }"),
        QStringLiteral("_runeplot_files() { compopt -o filenames 2>/dev/null; mapfile -t "
                       "COMPREPLY < <(compgen -f -- \"$cur\"); }"),
        function + QStringLiteral("()"),
        QStringLiteral("{"),
        QStringLiteral("    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}"),
        QStringLiteral("    COMPREPLY=()"),
    };
    if (program.commands.empty()) {
        BashCommand(out, program.options, QStringLiteral("    "));
    } else {
        QStringList names;
        for (const CommandUsage &c : program.commands)
            names << c.name;
        out << QStringLiteral("    if (( COMP_CWORD == 1 )); then _runeplot_words ") +
                   ShellQuoted(names.join(u' ') + u' ' + Words(program.options)) +
                   QStringLiteral("; return 0; fi");
        out << QStringLiteral("    case ${COMP_WORDS[1]} in");
        for (const CommandUsage &c : program.commands) {
            out << QStringLiteral("    ") + c.name + u')';
            BashCommand(out, AllOptions(c), QStringLiteral("        "));
            out << QStringLiteral("        ;;");
        }
        out << QStringLiteral("    esac");
    }
    out << QStringLiteral("    return 0") << QStringLiteral("}")
        << QStringLiteral("complete -F %1 %2").arg(function, program.name);
    return out.join(u'\n') + u'\n';
}

QString FishCompletion(const ProgramUsage &program) {
    const QString head = QStringLiteral("complete -c ") + program.name;
    QStringList out{
        QStringLiteral("# fish completion for %1; generated from its option tables.")
            .arg(program.name),
        head + QStringLiteral(" -f"),
    };
    if (program.commands.empty()) {
        FishOptions(out, head, program.options);
        return out.join(u'\n') + u'\n';
    }
    const QString first = head + QStringLiteral(" -n __fish_use_subcommand");
    FishOptions(out, first, program.options);
    for (const CommandUsage &c : program.commands)
        out << first + QStringLiteral(" -a ") + c.name + QStringLiteral(" -d ") +
                   FishDescription({c.name, {}, c.summary, {}});
    for (const CommandUsage &c : program.commands)
        FishOptions(out,
                    head + QStringLiteral(" -n '__fish_seen_subcommand_from ") + c.name + u'\'',
                    AllOptions(c));
    return out.join(u'\n') + u'\n';
}

QString GeneratedUsage(const ProgramUsage &program, const QString &argument,
                       const QString &version) {
    if (argument == QLatin1String("--help-man"))
        return ManualPage(program, version);
    if (argument == QLatin1String("--help-bash"))
        return BashCompletion(program);
    if (argument == QLatin1String("--help-fish"))
        return FishCompletion(program);
    return QString();
}
