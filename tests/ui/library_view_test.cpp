// The library view: the grid holds the list's cells, a click opens one on the canvas,
// "Keep as fix" writes the fixes file and the grid then shows the glyph fixed, "Drop
// fix" takes it out again; the window's library run then carries the fix, at 1 bit and
// in levels.
#include "ui_fixture.h"

#include "base/grey_levels.h"
#include "fixes/fixes_file.h"
#include "font_lib_dialog.h"
#include "font_lib_state.h"
#include "library_view.h"
#include "option_dialog.h"
#include "picture/grey_picture.h"
#include "support/file_bytes.h"
#include "up_down.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

namespace {

// The options dialog run from the toolbar, the first format at `bits` and OK clicked.
void ChooseDepth(UiFixture &ui, int bits) {
    QTimer::singleShot(0, [bits] {
        auto *dialog = qobject_cast<TOption2 *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->FormatList->setCurrentIndex(0);
        dialog->DepthBox->setCurrentIndex(dialog->DepthBox->findData(bits));
        dialog->OKButton->click();
    });
    ui.probe().TBItem9->trigger();
}

// The window's own library run ("Make FontLIB", then Start) of 16 x 16 BIN records
// into `path`.
void RunBinLibrary(UiFixture &ui, const QString &path) {
    ui.form().FontLib().BinFile = path;
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TAutoFontSetup *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->FormatButtons->button(int(LibFormat::Bin))->click();
        dialog->UpDown1->SetPosition(16);
        dialog->UpDown2->SetPosition(16);
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(ui.probe().Button5, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(path));
}

// The level of pixel (x, y) of a horizontal record, first pixel in the highest bits.
int LevelAt(const QByteArray &record, int width, int bits, int x, int y) {
    const int bit = x * bits;
    const auto byte = uint8_t(record[LevelRowBytes(width, bits) * y + bit / 8]);
    return (byte >> (8 - bits - bit % 8)) & MaxLevel(bits);
}

} // namespace

class LibraryViewTest : public QObject {
    Q_OBJECT
  private slots:
    void keptFixIsWrittenShownAndDropped();
    void aKeptFixReachesTheWindowsLibraryRun_data();
    void aKeptFixReachesTheWindowsLibraryRun();
};

void LibraryViewTest::keptFixIsWrittenShownAndDropped() {
    UiFixture ui;
    QTemporaryDir dir;
    const QString path = dir.filePath("fixes.txt");
    TForm1Probe probe = ui.probe();
    probe.RichEdit1->setPlainText(QStringLiteral("AB"));
    ui.form().FontLib().FixesFile = path;
    TAutoFontSetup &dialog = *ui.form().FontLib().Dialog;
    dialog.UpDown1->SetPosition(16);
    dialog.UpDown2->SetPosition(16);

    probe.LibraryViewButton->click();
    auto *view = ui.form().findChild<LibraryView *>();
    QVERIFY(view && view->isVisible());
    QAbstractItemModel &grid = *view->Grid()->model();
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("U+0041"));
    QVERIFY(!grid.index(0, 0).data(Qt::UserRole).toBool());

    emit view->Grid()->clicked(grid.index(0, 0));
    QCOMPARE(ui.picture().Width(), 16);
    QCOMPARE(ui.picture().Height(), 16);
    QVERIFY(view->KeepButton()->isEnabled());
    QVERIFY(!view->DropButton()->isEnabled());
    ui.picture().SetPixel(0, 0, 0); // a pixel of ink the rendering does not have
    view->KeepButton()->click();

    QVERIFY(QFileInfo::exists(path));
    FixesFile fixes = ReadFixesFile(path);
    QCOMPARE(int(fixes.fixes.size()), 1);
    QCOMPARE(uint(fixes.fixes.front().code), uint(U'A'));
    QVERIFY(grid.index(0, 0).data(Qt::UserRole).toBool());
    QVERIFY(!grid.index(1, 0).data(Qt::UserRole).toBool());

    // Opened again, the entry shows its fix, and Drop takes it out of the file.
    emit view->Grid()->clicked(grid.index(0, 0));
    QCOMPARE(ui.picture().GetPixel(0, 0), 0);
    QVERIFY(view->DropButton()->isEnabled());
    view->DropButton()->click();
    QVERIFY(ReadFixesFile(path).fixes.empty());
    QVERIFY(!grid.index(0, 0).data(Qt::UserRole).toBool());
}

void LibraryViewTest::aKeptFixReachesTheWindowsLibraryRun_data() {
    QTest::addColumn<int>("bits");
    QTest::newRow("1 bit") << 1;
    QTest::newRow("4 bits") << 4;
}

// The whole way: the grid opens a glyph, a pixel changes, "Keep as fix" writes the file,
// and the window's library run carries that pixel in that record and changes no other.
// A change of size afterwards marks the fix stale.
void LibraryViewTest::aKeptFixReachesTheWindowsLibraryRun() {
    QFETCH(int, bits);
    UiFixture ui;
    QTemporaryDir dir;
    const QString fixesPath = dir.filePath("fixes.txt");
    TForm1Probe probe = ui.probe();
    if (bits > 1)
        ChooseDepth(ui, bits);
    probe.RichEdit1->setPlainText(QStringLiteral("AB"));
    ui.form().FontLib().FixesFile = fixesPath;
    RunBinLibrary(ui, dir.filePath("plain.dat"));
    const QByteArray plain = FileBytes(dir.filePath("plain.dat"));
    const int size = LevelRowBytes(16, bits) * 16;
    QCOMPARE(plain.size(), 2 * size);

    probe.LibraryViewButton->click();
    auto *view = ui.form().findChild<LibraryView *>();
    QVERIFY(view);
    QAbstractItemModel &grid = *view->Grid()->model();
    if (bits > 1) { // the cells show the glyph's grey edges, not only ink and paper
        const QImage shown = grid.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
        QSet<QRgb> colours;
        for (int y = 1; y < shown.height() - 1; ++y)
            for (int x = 1; x < shown.width() - 1; ++x)
                colours.insert(shown.pixel(x, y));
        QVERIFY(colours.size() > 2);
    }
    emit view->Grid()->clicked(grid.index(0, 0));
    QVERIFY(bits == 1 || HoldsLevels(ui.picture(), bits));
    QCOMPARE(ui.picture().Width(), 16);
    // A pixel of ink in the corner, where the rendering has paper: level 9 of 15 in levels.
    const int level = bits > 1 ? 9 : 1;
    QCOMPARE(LevelAt(plain, 16, bits, 0, 0), 0);
    if (bits > 1) {
        std::vector<uint8_t> levels = ExportLevels(ui.picture(), bits);
        levels[0] = uint8_t(level);
        ImportLevels(ui.picture(), 16, 16, bits, levels);
    } else {
        ui.picture().SetPixel(0, 0, 0);
    }
    view->KeepButton()->click();
    const FixesFile fixes = ReadFixesFile(fixesPath);
    QCOMPARE(int(fixes.fixes.size()), 1);
    QCOMPARE(fixes.fixes.front().depth, bits);
    QCOMPARE(fixes.fixes.front().against.hinting, bits > 1 ? Hinting::Light : Hinting::Mono);

    RunBinLibrary(ui, dir.filePath("fixed.dat"));
    const QByteArray fixed = FileBytes(dir.filePath("fixed.dat"));
    QCOMPARE(fixed.size(), plain.size());
    QCOMPARE(fixed.mid(size), plain.mid(size)); // B as it was
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(LevelAt(fixed, 16, bits, x, y),
                     x == 0 && y == 0 ? level : LevelAt(plain, 16, bits, x, y));

    // Another size: the view marks the fix stale and says why.
    QVERIFY(grid.index(0, 0).data(LibraryView::kFixNoteRole).toString().isEmpty());
    QFont larger = probe.RenderFont;
    larger.setPixelSize(18);
    probe.RenderFont = larger;
    probe.LibraryViewButton->click();
    const QString note = grid.index(0, 0).data(LibraryView::kFixNoteRole).toString();
    QVERIFY2(note.contains(QStringLiteral("now 18 px")), qPrintable(note));
    QVERIFY(grid.index(1, 0).data(LibraryView::kFixNoteRole).toString().isEmpty());
    auto *report = view->findChild<QLabel *>(QStringLiteral("FixesReport"));
    QVERIFY(report && report->text().contains(QStringLiteral("1 stale")));
}

QTEST_MAIN(LibraryViewTest)
#include "library_view_test.moc"
