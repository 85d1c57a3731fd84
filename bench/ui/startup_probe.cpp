// Start-up probe: builds as much of the program as its mode says, then exits as
// soon as the last window is on the screen. run_startup.sh times whole processes.
//   window  the program's windows as main.cpp makes them (the splash aside)
//   fonts   Qt, the font substitutions and the rendering font's first glyphs
//   qt      Qt and one empty window
#include "kerno_application.h"
#include "kerno_windows.h"
#include "raster/font_info.h"
#include "raster/render_text.h"
#include "settings/settings.h"

#include <QFontMetrics>
#include <QTimer>
#include <QWindow>

#include <cstring>

namespace {

// Quits once the widget's window is exposed and its first paint is done.
void QuitWhenShown(QWidget *widget) {
    auto *poll = new QTimer(widget);
    QObject::connect(poll, &QTimer::timeout, widget, [widget] {
        if (widget->windowHandle() && widget->windowHandle()->isExposed())
            QCoreApplication::quit();
    });
    poll->start(0);
}

} // namespace

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "window";
    KernoApplication app(argc, argv);
    if (std::strcmp(mode, "qt") == 0) {
        QWidget empty;
        empty.show();
        QuitWhenShown(&empty);
        return app.exec();
    }
    InstallFontSubstitutions();
    if (std::strcmp(mode, "fonts") == 0) {
        const QFontMetrics latin(RenderingFont(QFont(QStringLiteral("Tahoma"), 11)));
        const QFontMetrics chinese(RenderingFont(QFont(QStringLiteral("宋体"), 11)));
        QWidget empty;
        empty.setWindowTitle(
            QString::number(latin.horizontalAdvance(QStringLiteral("X翻")) + chinese.height()));
        empty.show();
        QuitWhenShown(&empty);
        return app.exec();
    }
    KernoWindows windows(DefaultSettingsPath());
    windows.Form1.show();
    QuitWhenShown(&windows.Form1);
    return app.exec();
}
