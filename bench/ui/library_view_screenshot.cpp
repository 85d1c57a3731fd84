// Writes library-view.png into the folder given as the argument: the main window with
// the library view beside it, the GB2312 hanzi in 16 x 16 cells of WenQuanYi Zen Hei,
// the first entry opened on the canvas, a pixel changed and kept as a fix (its cell
// framed in the grid). Run with QT_QPA_PLATFORM=offscreen.
#include "font_lib_dialog.h"
#include "font_lib_state.h"
#include "kerno_application.h"
#include "library_view.h"
#include "picture/work_picture.h"
#include "support/main_window_probe.h"
#include "support/shown_windows.h"
#include "up_down.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace {

// The entry of the first character of GB2312 row 16, where the hanzi begin.
constexpr int kFirstHanzi = (0xB0 - 0xA1) * 94;

} // namespace

int main(int argc, char **argv) {
    KernoApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: library_view_screenshot FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + u'/';
    ShownWindows shown("[Font]\nName=WenQuanYi Zen Hei\nSize=12\n");
    TForm1 &form = shown.form();
    TForm1Probe probe(form);
    probe.TBItem20->trigger();
    probe.Button4->click(); // the GB2312 list
    probe.RichEdit1->setPlainText(probe.RichEdit1->toPlainText().mid(kFirstHanzi));
    // Named from the settings folder, so the view shows a short path.
    QDir::setCurrent(shown.folder.path());
    form.FontLib().FixesFile = QStringLiteral("fixes.txt");
    TAutoFontSetup &dialog = *form.FontLib().Dialog;
    dialog.UpDown1->SetPosition(16);
    dialog.UpDown2->SetPosition(16);

    probe.LibraryViewButton->click();
    auto *view = form.findChild<LibraryView *>();
    if (!view) {
        std::fprintf(stderr, "library_view_screenshot: no library view\n");
        return 1;
    }
    view->resize(560, 480);
    QAbstractItemModel &grid = *view->Grid()->model();
    // 啊 (the first hanzi) with the tail of its right stroke taken off: kept as a fix.
    emit view->Grid()->clicked(grid.index(0, 0));
    WorkPicture &picture = *probe.WorkBmp;
    for (int y = picture.Height() - 1; y >= 0; --y) {
        bool inked = false;
        for (int x = picture.Width() - 1; x >= 0 && !inked; --x)
            if (picture.GetPixel(x, y) == 0) {
                picture.SetPixel(x, y, 0xFFFFFF);
                inked = true;
            }
        if (inked)
            break;
    }
    form.PBoxPaint();
    view->KeepButton()->click();
    emit view->Grid()->clicked(grid.index(0, 0));
    QTest::qWait(300);

    const QPixmap window = form.grab();
    const QPixmap library = view->grab();
    constexpr int kGap = 16;
    QImage both(window.width() + kGap + library.width(),
                std::max(window.height(), library.height()), QImage::Format_RGB32);
    both.fill(QColor(90, 90, 90));
    QPainter painter(&both);
    painter.drawPixmap(0, 0, window);
    painter.drawPixmap(window.width() + kGap, 0, library);
    painter.end();
    return both.save(out + QStringLiteral("library-view.png")) ? 0 : 1;
}
