#pragma once
// What every subcommand opens with: its texts, the options it shares with
// `kerno make` (when it takes them), its own request, and --help.

#include "cli_errors.h"
#include "cli_io.h"
#include "make_options.h"
#include "texts/language_all.h"

#include <QStringList>

/// A subcommand's parsed command line.
template <typename Request> struct Subcommand {
    LanguageAll texts;   ///< in the language --lang chose (English otherwise)
    MakeOptions options; ///< the shared options; without them only `rest` is set
    Request request;     ///< the subcommand's own arguments
};

/// Whether a subcommand takes the options of `kerno make`.
enum class SharedOptions { Taken, None };

/// Parses `args` into `command`: the shared options first when `shared` says so
/// (ParseMakeOptions), then `parse` on the arguments left. When the request asks for
/// help (its `help` member), prints `help` and returns false: the subcommand then
/// ends with status 0. Throws UsageError as the parsers do.
template <typename Request>
bool OpenSubcommand(const QStringList &args, SharedOptions shared,
                    Request (*parse)(const QStringList &), QStringList (*help)(),
                    Subcommand<Request> &command) {
    if (shared == SharedOptions::Taken)
        command.options = ParseMakeOptions(args, command.texts);
    else
        command.options.rest = args;
    command.request = parse(command.options.rest);
    if (!command.request.help)
        return true;
    PrintLines(help());
    return false;
}

/// The one argument besides the options that a subcommand takes (TEXT, an input file).
struct Positional {
    QString value;
    bool given = false;
};

/// Walks a subcommand's own arguments. After "--" every argument is positional, "-"
/// included; "--help" and "-h" set `help`; any other option goes to `option(arg, i)`,
/// which takes its value with TakeValue(rest, i) and returns false for an option it does
/// not know (a usage error). Each argument that is no option goes to `take(arg)`, in
/// order.
template <typename Option, typename Take>
void WalkArguments(const QString &what, const QStringList &rest, bool &help, Option option,
                   Take take) {
    bool optionsEnded = false;
    for (int i = 0; i < rest.size(); ++i) {
        const QString &arg = rest[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.startsWith(u'-');
        if (isOption && arg == QLatin1String("--"))
            optionsEnded = true;
        else if (isOption && (arg == QLatin1String("--help") || arg == QLatin1String("-h")))
            help = true;
        else if (isOption && !option(arg, i))
            throw UsageError(what, QStringLiteral("unknown option '%1'").arg(arg));
        else if (!isOption)
            take(arg);
    }
}

/// As above for a subcommand that takes one argument besides the options: it fills
/// `positional`; a second one is a usage error naming `name`.
template <typename Option>
void WalkArguments(const QString &what, const QStringList &rest, const QString &name, bool &help,
                   Positional &positional, Option option) {
    WalkArguments(what, rest, help, option, [&](const QString &arg) {
        if (positional.given)
            throw UsageError(what, QStringLiteral("more than one %1 ('%2')").arg(name, arg));
        positional = {arg, true};
    });
}
