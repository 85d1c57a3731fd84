// The "One font data output" page: Make font data, Copy All, Export, the tab set.
#include "ui_fixture.h"

#include "option_dialog.h"
#include "support/file_bytes.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

namespace {

QByteArray IniWithExportFile(const QString &path) {
    // The resulting INI text holds only the export file name under [Option]. The path is written
    // as UTF-8.
    return "[Option]\nFontFileName=" + path.toUtf8() + "\n";
}

} // namespace

class OutputPageTest : public QObject {
    Q_OBJECT
  private slots:
    void toolbarButtonFillsThePaneAndShowsIt();
    void menuCommandLeavesThePage();
    void emptyPictureLeavesThePaneEmpty();
    void copyAllPutsTheDocumentOnTheClipboard();
    void exportAppendsSourceLineAndDocument();
    void exportWithoutFileAsksTheOptionsDialog();
    void tabSetSwitchesPages();
    void makeFontDataOnAnEmptyPictureSaysSo();
    void onlyTheToolbarsMakeFontDataJumpsToTheOutput();
};

// An 8 x 2 picture with pixel (0, 0) set gives one byte per row: 0x80 for the first row and 0x00
// for the second. Both appear on one line, and the status bar reports 2Byte. The toolbar button
// also switches both page controls to the output and puts the cursor at the start.
void OutputPageTest::toolbarButtonFillsThePaneAndShowsIt() {
    UiFixture ui;
    ui.SetPicture(8, 2, {{0, 0}});
    ui.probe().TabSet1->setCurrentIndex(1);
    ui.probe().MakeFontButton->trigger();
    const QStringList lines = ui.probe().RichEdit2->toPlainText().split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("unsigned char code Bmp001[]=")));
    QVERIFY(lines.contains(QStringLiteral("0x80,0x00,")));
    QCOMPARE(ui.probe().TabSet1->currentIndex(), 0);
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 0);
    QCOMPARE(ui.probe().RichEdit2->textCursor().position(), 0);
    QCOMPARE(ui.probe().StatusPanel[1]->text(),
             QStringLiteral("Monochrome LCD Fonts ,Horizontal scan ,Big endian order/2Byte"));
}

void OutputPageTest::menuCommandLeavesThePage() {
    UiFixture ui;
    ui.probe().TabSet1->setCurrentIndex(1);
    // The menu command makes the same data but leaves TabSet1 and Notebook1 on page 1.
    ui.probe().MakeFontItem->trigger();
    QVERIFY(!ui.probe().RichEdit2->toPlainText().isEmpty());
    QCOMPARE(ui.probe().TabSet1->currentIndex(), 1);
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 1);
    QCOMPARE(ui.probe().MakeFontItem->shortcut(), QKeySequence(Qt::Key_F5));
}

void OutputPageTest::emptyPictureLeavesThePaneEmpty() {
    UiFixture ui;
    // A first make fills the pane. Making from a 0 x 0 picture must then clear it rather than keep
    // the old data.
    ui.probe().MakeFontItem->trigger();
    ui.SetPicture(0, 0);
    ui.probe().MakeFontButton->trigger();
    QVERIFY(ui.probe().RichEdit2->toPlainText().isEmpty());
}

void OutputPageTest::copyAllPutsTheDocumentOnTheClipboard() {
    UiFixture ui;
    ui.probe().MakeFontItem->trigger();
    QTest::mouseClick(ui.probe().CopyAllButton, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), ui.probe().RichEdit2->toPlainText());
}

void OutputPageTest::exportAppendsSourceLineAndDocument() {
    QTemporaryDir exportDir;
    const QString exportPath = exportDir.filePath(QStringLiteral("font.c"));
    // The file starts with a line of its own, so each check shows that export appends and keeps
    // what was there.
    QVERIFY(WriteFileBytes(exportPath, "// kept\r\n"));
    UiFixture ui(IniWithExportFile(exportPath));
    // An empty pane: the source line alone, with the empty source name.
    ui.probe().RichEdit2->clear();
    QTest::mouseClick(ui.probe().ExportButton, Qt::LeftButton);
    QCOMPARE(FileBytes(exportPath), QByteArray("// kept\r\n/*  */\r\n"));
    // The status panel names only the file, while the tooltip holds the full path.
    QCOMPARE(ui.probe().StatusPanel[0]->text(), QStringLiteral("Font data added to font.c."));
    QCOMPARE(ui.probe().ExportButton->toolTip(),
             QStringLiteral("Data automatically add to") + exportPath);

    ui.SetPicture(8, 1, {{7, 0}});
    ui.probe().MakeFontItem->trigger();
    // The expected bytes are the pane text in UTF-8 with each newline turned into CR LF, plus one
    // closing CR LF.
    const QByteArray document =
        ui.probe().RichEdit2->toPlainText().toUtf8().replace("\n", "\r\n") + "\r\n";
    QTest::mouseClick(ui.probe().ExportButton, Qt::LeftButton);
    QTest::mouseClick(ui.probe().ExportButton, Qt::LeftButton);
    // Each export appends the source line and then the document, so the two clicks add two copies
    // after the earlier lines.
    QCOMPARE(FileBytes(exportPath),
             "// kept\r\n/*  */\r\n/*  */\r\n" + document + "/*  */\r\n" + document);
}

void OutputPageTest::exportWithoutFileAsksTheOptionsDialog() {
    UiFixture ui;
    TOption2 &options = ui.windows->Option2;
    // The Graphics page is set beforehand to show that an export without a file opens the dialog
    // on the General page anyway.
    options.ShowPage(TOption2::GraphicsPageIndex);
    int pageShown = -1;
    // The single shot is queued before the click because the dialog runs modally inside the click.
    // It records the page and rejects the dialog.
    QTimer::singleShot(0, [&] {
        pageShown = options.PageControl->currentIndex();
        options.reject();
    });
    QTest::mouseClick(ui.probe().ExportButton, Qt::LeftButton);
    QCOMPARE(pageShown, int(TOption2::GeneralPageIndex));
    // Rejecting leaves the file name empty. The status panel then carries a message containing "
    // En:".
    QVERIFY(ui.probe().Options.FontFileName.isEmpty());
    QVERIFY(ui.probe().StatusPanel[0]->text().contains(QStringLiteral(" En:")));
}

void OutputPageTest::tabSetSwitchesPages() {
    UiFixture ui;
    // The order 2, 0, 1 makes every step a real change of index. Notebook1 follows TabSet1 each
    // time.
    for (int tab : {2, 0, 1}) {
        ui.probe().TabSet1->setCurrentIndex(tab);
        QCOMPARE(ui.probe().Notebook1->currentIndex(), tab);
    }
    ui.probe().TBItem20->trigger();
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 2);
}

void OutputPageTest::makeFontDataOnAnEmptyPictureSaysSo() {
    UiFixture ui;
    // The picture is drawn from the text in ComboBox1, so an empty text gives a picture of width
    // 0.
    ui.probe().ComboBox1->setEditText(QString());
    QCOMPARE(ui.picture().Width(), 0);
    ui.probe().MakeFontItem->trigger();
    QCOMPARE(ui.probe().StatusPanel[1]->text(),
             QStringLiteral("The picture is empty: there is no font data to make."));
    QVERIFY(ui.probe().RichEdit2->toPlainText().isEmpty());
}

// The window opens on page 1. The page's own make button fills the pane in place, and only the
// toolbar button switches both controls to the output page.
void OutputPageTest::onlyTheToolbarsMakeFontDataJumpsToTheOutput() {
    UiFixture ui;
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 1);
    QTest::mouseClick(ui.probe().MakeFontPageButton, Qt::LeftButton);
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 1);
    QVERIFY(!ui.probe().RichEdit2->toPlainText().isEmpty());
    ui.probe().MakeFontButton->trigger();
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 0);
    QCOMPARE(ui.probe().TabSet1->currentIndex(), 0);
}

QTEST_MAIN(OutputPageTest)
#include "output_page_test.moc"
