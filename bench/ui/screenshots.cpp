// The screenshots of docs/: the main window in English and Chinese and the
// preview window, each as the window draws itself.
//
// Run: xvfb-run -a ./kerno_screenshots <docs folder>
#include "preview_window.h"
#include "support/shown_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QTabBar>
#include <QThread>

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
    form.TabSet1->setCurrentIndex(1); // the page the window opens on
    form.ComboBox1->setEditText(QStringLiteral("A"));
    bool saved = Save(&form, docs, "main-window-en.png");

    form.LanguageSel->setCurrentIndex(0);
    emit form.LanguageSel->activated(0);
    form.ComboBox1->setEditText(QStringLiteral("翻"));
    saved = Save(&form, docs, "main-window-zh.png") && saved;

    form.LanguageSel->setCurrentIndex(1);
    emit form.LanguageSel->activated(1);
    form.ComboBox1->setEditText(QStringLiteral("Ab"));
    form.PDemoMouseDown();
    saved = Save(&shown.windows->Form2, docs, "preview-window.png") && saved;
    return saved ? 0 : 1;
}
