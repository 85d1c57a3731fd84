// The screenshots of docs/: the main window in English and Chinese and the
// preview window, each as the window draws itself, and the whole screen with
// the window maximized (run it on a 1280 x 720 screen with a window manager).
//
// Run: on a 1280 x 720 X server with a window manager (Xvfb :N -screen 0 1280x720x24,
// then openbox), DISPLAY=:N ./kerno_screenshots <docs folder>
#include "option_dialog.h"
#include "preview_window.h"
#include "support/main_window_probe.h"
#include "support/shown_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QThread>
#include <QTimer>

namespace {

void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

bool Save(QWidget *window, const QDir &folder, const char *name) {
    Settle();
    return window->grab().save(folder.filePath(QString::fromLatin1(name)));
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QDir docs(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    ShownWindows shown;
    TForm1 &form = shown.form();
    TForm1Probe probe(form);
    probe.TabSet1->setCurrentIndex(1); // the page the window opens on
    probe.ComboBox1->setEditText(QStringLiteral("A"));
    bool saved = Save(&form, docs, "main-window-en.png");

    probe.LanguageSel->setCurrentIndex(0);
    emit probe.LanguageSel->activated(0);
    probe.ComboBox1->setEditText(QStringLiteral("翻"));
    saved = Save(&form, docs, "main-window-zh.png") && saved;

    probe.LanguageSel->setCurrentIndex(1);
    emit probe.LanguageSel->activated(1);
    probe.ComboBox1->setEditText(QStringLiteral("Ab"));
    form.PDemoMouseDown();
    saved = Save(&shown.windows->Form2, docs, "preview-window.png") && saved;
    form.PDemoMouseDown();

    // The options dialog's "Format" page, with the compression box.
    QTimer::singleShot(500, [&saved, &docs] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            saved = Save(dialog, docs, "options-format-en.png") && saved;
            dialog->close();
        }
    });
    probe.Option2->ShowPage(TOption2::FormatPageIndex);
    form.TBItem9Click();

    // The whole 1280 x 720 screen: the window as large as the window manager
    // lets it be, the glyph zoomed to fit, its font data in the output pane.
    probe.ComboBox1->setEditText(QStringLiteral("R"));
    form.showMaximized();
    Settle();
    probe.MakeFontButton->trigger();
    Settle();
    form.FitZoomClick();
    Settle();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        saved =
            screen->grabWindow(0).save(docs.filePath(QStringLiteral("desktop-720p.png"))) && saved;
    return saved ? 0 : 1;
}
