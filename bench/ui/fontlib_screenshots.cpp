// Writes the screenshots of the font library into the folder given as the
// argument: fontlib-page.png (the "FontLIB output" page filled from GB2312),
// fontlib-dialog.png (the "Font LIB option" dialog with its previews),
// fontlib-dialog-vlw.png (the dialog on the smooth font: its line read back from the
// file's bytes and the file's exact size) and fontlib-run.png (the window during a run).
#include "batch/lib_options.h"
#include "font_lib_dialog.h"
#include "font_lib_fit_note.h"
#include "font_lib_size_note.h"
#include "font_lib_state.h"
#include "kerno_application.h"
#include "support/main_window_probe.h"
#include "support/shown_windows.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// The entry of the first character of GB2312 row 16, where the hanzi begin.
constexpr int kFirstHanzi = (0xB0 - 0xA1) * 94;
// The run is caught when this many entries are done.
constexpr int kShownEntry = 3000;

} // namespace

int main(int argc, char **argv) {
    KernoApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fontlib_screenshots FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + u'/';
    ShownWindows shown;
    TForm1 &form = shown.form();
    TForm1Probe probe(form);
    form.FontLib().BinFile = shown.folder.filePath(QStringLiteral("Font.dat"));
    form.FontLib().VlwFile = shown.folder.filePath(QStringLiteral("Hanzi16.vlw"));

    probe.TBItem20->trigger();
    probe.Button4->click();
    QTest::qWait(200);
    form.grab().save(out + QStringLiteral("fontlib-page.png"));

    // The dialog on the hanzi, whose previews show ink.
    probe.RichEdit1->setPlainText(probe.RichEdit1->toPlainText().mid(kFirstHanzi));
    QTimer::singleShot(0, [&out] {
        auto *dialog = qobject_cast<TAutoFontSetup *>(QApplication::activeModalWidget());
        dialog->AlignButtons->button(int(LibAlign::Center))->click();
        // The list's ink boxes are measured on a thread; show the note's answer.
        if (!QTest::qWaitFor(
                [dialog] { return dialog->FitNote->Measured() && dialog->SizeNote->Estimated(); },
                60000))
            qWarning("the list was not measured within a minute");
        QTest::qWait(200);
        dialog->grab().save(out + QStringLiteral("fontlib-dialog.png"));
        dialog->FormatButtons->button(int(LibFormat::Vlw))->click();
        if (!QTest::qWaitFor([dialog] { return dialog->SizeNote->Estimated(); }, 120000))
            qWarning("the smooth font was not made within two minutes");
        dialog->ShowLinePreview();
        QTest::qWait(200);
        dialog->grab().save(out + QStringLiteral("fontlib-dialog-vlw.png"));
        dialog->FormatButtons->button(int(LibFormat::Bin))->click();
        dialog->Button1->click();
    });
    QObject::connect(form.FontLib().Gauge, &QProgressBar::valueChanged, [&](int done) {
        if (done != kShownEntry)
            return;
        QTest::qWait(100);
        form.grab().save(out + QStringLiteral("fontlib-run.png"));
        probe.Button6->click();
    });
    probe.Button5->click();
    return 0;
}
