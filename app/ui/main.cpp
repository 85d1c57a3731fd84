// KernoIII: the splash, the windows in their order, then the message loop
// until the main window closes.
#include "artwork/artwork.h"
#include "kerno_application.h"
#include "kerno_windows.h"
#include "raster/font_info.h"
#include "settings/settings.h"
#include "splash_window.h"

int main(int argc, char **argv) {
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
