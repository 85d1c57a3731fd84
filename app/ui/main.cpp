// KernoIII: the splash, the windows in their order, then the message loop
// until the main window closes.
#include "artwork/artwork.h"
#include "kerno_application.h"
#include "kerno_windows.h"
#include "raster/font_info.h"
#include "settings/settings.h"
#include "splash_window.h"
#include "usage/manual_sections.h"
#include "usage/usage.h"

#include "core_version.h"

#include <cstdio>

namespace {

ProgramUsage KernoIIIUsage() {
    return {
        "KernoIII",
        "turn a picture or a character into font data for dot-matrix displays",
        "KernoIII [--help | --version] [Qt options]",
        "KernoIII is the window of Runeplot. It turns a picture (from a file, the\n"
        "clipboard or painted with the mouse) or a character rendered from any\n"
        "installed font into font data for monochrome LCDs, NES tiles or a GBA\n"
        "Mode4 bitmap, printed as C or assembler source, and renders whole\n"
        "character sets into font libraries. kerno(1) does the same from the\n"
        "command line. Qt's own options (-platform, -style, ...) are taken as well.",
        {
            {"--help", "", "print this help and exit"},
            {"--version", "", "print the version and exit"},
        },
        {},
        "",
        RuneplotManualSections("KernoIII"),
    };
}

// --help, --version and the build's generated pages need no window and no display.
int AnswerWithoutWindow(const char *argument) {
    const QString arg = QString::fromLocal8Bit(argument);
    QString text = GeneratedUsage(KernoIIIUsage(), arg, RuneplotVersion());
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
        text = ProgramHelp(KernoIIIUsage()).join(u'\n') + u'\n';
    else if (arg == QLatin1String("--version"))
        text = QStringLiteral("KernoIII %1\n").arg(QLatin1String(RuneplotVersion()));
    if (text.isNull())
        return -1;
    const QByteArray bytes = text.toUtf8();
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    return std::fclose(stdout) == 0 && written ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2) {
        const int status = AnswerWithoutWindow(argv[1]);
        if (status >= 0)
            return status;
    }
    KernoApplication app(argc, argv);
    app.setWindowIcon(ArtAppIcon());
    InstallFontSubstitutions();
    TForm5 *splash = TForm5::ShowSplash();
    KernoWindows windows(DefaultSettingsPath());
    windows.Form1.SetSplash(splash);
    windows.Form1.show();
    // Without a window manager nothing activates the window, and activation picks the page.
    windows.Form1.activateWindow();
    return app.exec();
}
