#pragma once
// A program's command line as data. One table per command gives its --help text, its
// section of the manual page and its shell completion, so none of them can leave out
// an option the others name.

#include <QString>
#include <QStringList>

#include <vector>

/// One option of a command, or one argument that is not an option.
struct OptionUsage {
    QString name;        ///< "--list", "-o"; an argument that is no option has no dash ("TEXT")
    QString argument;    ///< what the option takes ("FILE", "WxH"); empty for a switch
    QString description; ///< its help lines, separated by '\n'
    QString values = {}; ///< the words its value can be, space separated, for completion
};

/// True when the option's value (or the argument itself) names a file: "FILE", "FILE.h",
/// "OUT.png". Completion then offers files.
bool TakesFile(const OptionUsage &option);

/// One subcommand: kerno make, kerno lib, ...
struct CommandUsage {
    QString name;        ///< "make"
    QString summary;     ///< one line for the list of commands
    QString synopsis;    ///< the usage lines after "usage: ", separated by '\n'
    QString description; ///< lines separated by '\n'; an empty line starts a paragraph
    std::vector<OptionUsage> options;
    QString closing;                 ///< text after the options, as `description`
    std::vector<OptionUsage> shared; ///< options shared with other commands, after `closing`
};

/// A section of the manual page beyond the commands (FILES, ENVIRONMENT, ...).
struct ManualSection {
    QString title;
    QString text;                   ///< as CommandUsage::description
    std::vector<OptionUsage> items; ///< tagged paragraphs: `name` the tag
};

/// A whole program: its own options, its subcommands (if any) and the rest of its page.
struct ProgramUsage {
    QString name;        ///< "kerno"
    QString summary;     ///< the NAME line of the manual page
    QString synopsis;    ///< as CommandUsage::synopsis
    QString description; ///< as CommandUsage::description
    std::vector<OptionUsage> options;
    std::vector<CommandUsage> commands;
    QString closing; ///< the last lines of --help
    std::vector<ManualSection> sections;
};

/// True when `name` is one of the command's options (its own or the shared ones).
bool ListsOption(const CommandUsage &command, const QString &name);

/// Help lines of options: each indented, its description in a column beside it.
QStringList OptionLines(const std::vector<OptionUsage> &options);

/// --help of a subcommand: usage, description, options, closing text, shared options.
QStringList CommandHelp(const CommandUsage &command);

/// --help of the program: usage, description, options, the list of commands, closing text.
QStringList ProgramHelp(const ProgramUsage &program);

/// The manual page in roff (man macros), section 1: NAME, SYNOPSIS, DESCRIPTION, OPTIONS,
/// one section per subcommand, then the program's own sections.
QString ManualPage(const ProgramUsage &program, const QString &version);

/// A bash completion script: subcommands, options, the values an option can take, and
/// files where a file is asked for.
QString BashCompletion(const ProgramUsage &program);

/// The same for fish.
QString FishCompletion(const ProgramUsage &program);

/// Answers the hidden options that print the manual page and the completion scripts:
/// "--help-man", "--help-bash", "--help-fish". Returns the text, or a null string when
/// `argument` is none of them.
QString GeneratedUsage(const ProgramUsage &program, const QString &argument,
                       const QString &version);
