// kerno: the command line of Runeplot, headless over the same core as the windows.

#include "cli_errors.h"
#include "cli_io.h"
#include "cmd_decode.h"
#include "cmd_lib.h"
#include "cmd_match.h"
#include "cmd_make.h"
#include "cmd_pcb.h"
#include "core_version.h"
#include "raster/font_info.h"

#include <QGuiApplication>

#include <cstdio>
#include <iterator>

namespace {

struct Subcommand {
    const char *name;
    int (*run)(const QStringList &args); ///< may throw UsageError or another exception
    const char *summary;
};

const Subcommand kSubcommands[] = {
    {"make", RunMakeCommand, "font data of one character or picture, as \"Make font data\""},
    {"lib", RunLibCommand, "a font library of a whole character set"},
    {"pcb", RunPcbCommand, "PCB tracks of the black pixels of a picture"},
    {"decode", RunDecodeCommand, "font data back to a picture"},
    {"match", RunMatchCommand, "the settings that make given bytes from a glyph"},
};

// One place maps what a subcommand throws to its exit status: usage errors to 2,
// every other failure (a file that cannot be read or written, say) to 1.
int RunGuarded(const Subcommand &command, const QStringList &args) {
    try {
        return command.run(args);
    } catch (const UsageError &e) {
        return ReportError(e.what, QString::fromStdString(e.std::runtime_error::what()),
                           kExitUsage);
    } catch (const std::exception &e) {
        return ReportError(QLatin1String(command.name), QString::fromStdString(e.what()),
                           kExitFailure);
    }
}

QStringList Help() {
    QStringList lines{QStringLiteral("usage: kerno <command> [arguments]"),
                      QStringLiteral("       kerno --help | --version"), QString(),
                      QStringLiteral("commands:")};
    for (const Subcommand &c : kSubcommands)
        lines << QStringLiteral("  %1  %2")
                     .arg(QLatin1String(c.name), -6)
                     .arg(QLatin1String(c.summary));
    lines << QString() << QStringLiteral("kerno <command> --help shows the command's options.");
    return lines;
}

// stderr is kept for "kerno: what: reason"; Qt's own warnings (a missing runtime
// folder under the offscreen platform, say) would only confuse scripts.
void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        ReportError(QStringLiteral("qt"), message, 0);
}

int RunKerno(const QStringList &arguments) {
    QStringList args = arguments;
    if (args.isEmpty())
        return ReportError(QStringLiteral("usage"), QStringLiteral("no command; try kerno --help"),
                           kExitUsage);
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        PrintLines(Help());
        return 0;
    }
    if (command == QLatin1String("--version")) {
        PrintLines({QStringLiteral("kerno %1").arg(QLatin1String(RuneplotVersion()))});
        return 0;
    }
    for (const Subcommand &c : kSubcommands)
        if (command == QLatin1String(c.name))
            return RunGuarded(c, args);
    return ReportError(command, QStringLiteral("unknown command; try kerno --help"), kExitUsage);
}

} // namespace

int main(int argc, char **argv) {
    // Headless unless the caller chose a platform: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();

    // Whatever the command did, output that could not be written is a failure.
    return CloseStdout(RunKerno(app.arguments().mid(1)));
}
