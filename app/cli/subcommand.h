#pragma once
// What every subcommand opens with: its texts, the options it shares with
// `kerno make` (when it takes them), its own request, and --help.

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
