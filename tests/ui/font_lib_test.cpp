// The "FontLIB output" page, the "Font LIB option" dialog and the library run,
// through the main window's real buttons.
#include "ui_fixture.h"

#include "base/core_error.h"
#include "batch/font_lib_run.h"
#include "batch/lib_cell.h"
#include "batch/lib_fit.h"
#include "font_lib_dialog.h"
#include "font_lib_fit_note.h"
#include "font_lib_size_note.h"
#include "font_lib_state.h"
#include "support/file_bytes.h"
#include "up_down.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QUndoStack>

#include <functional>

namespace {

// A window whose BIN library goes into the test's folder.
struct LibFixture : UiFixture {
    explicit LibFixture(const QByteArray &ini = QByteArray()) : UiFixture(ini) {
        // Kept so tests can check the library file after a run.
        binPath = folder.filePath(QStringLiteral("Font.dat"));
        form().FontLib().BinFile = binPath;
    }
    // The dialog FontLibState holds, reachable even when it was never shown.
    TAutoFontSetup &dialog() { return *form().FontLib().Dialog; }

    // Clicks "Make FontLIB"; `inDialog` runs while the dialog is open, then
    // "Start" (or "Cancel") closes it.
    void MakeFontLib(const std::function<void(TAutoFontSetup &)> &inDialog, bool start = true) {
        // Armed before the click for the same reason as the click itself: the click runs the modal
        // dialog's own event loop, and this zero-delay shot fires inside it.
        QTimer::singleShot(0, [this, inDialog, start] {
            auto *shown = qobject_cast<TAutoFontSetup *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            // An empty `inDialog` just presses Start or Cancel.
            if (inDialog)
                inDialog(*shown);
            QTest::mouseClick(start ? shown->Button1 : shown->Button2, Qt::LeftButton);
        });
        QTest::mouseClick(probe().Button5, Qt::LeftButton);
    }

    // A BIN or TXT library of 16 x 16 cells.
    void MakeFixedCells(LibFormat format) {
        // The cell is set through the up-downs as a user would. At 1 bit a 16 x 16 record is 2
        // bytes a row times 16 rows, 32 bytes.
        MakeFontLib([format](TAutoFontSetup &dialog) {
            dialog.FormatButtons->button(int(format))->click();
            dialog.UpDown1->SetPosition(16);
            dialog.UpDown2->SetPosition(16);
        });
    }

    QString binPath;
};

} // namespace

class FontLibTest : public QObject {
    Q_OBJECT
  private slots:
    void fillButtonsReplaceTheList();
    void emptyListIsRefused();
    void dialogSamplesAndPreviews();
    void typedWidthClearsAutoSizeUntilReopened();
    void txtWithoutExportFileFallsBackToBin();
    void binRunOfThreeCharacters();
    void fontFileFormatsWriteTheirFiles();
    void bdfOfCellsTakesTheDialogsCell();
    void stopMakeKeepsTheFinishedEntries_data();
    void stopMakeKeepsTheFinishedEntries();
    void nesFormatRefusesABinLibrary();
    void headerOverItsLibraryIsRefusedAsOnTheCommandLine();
    void closingTheWindowEndsTheRun();
    void unwritableLibraryLeavesTheWindowIdle();
    void autoSizeTakesTheCellThatHoldsEveryGlyph();
    void headerBoxWritesTheHeaderAndTheRunSaysWhatItClipped();
    void dialogNoteAndClosingLinesFollowTheLanguage();
    void sizeEstimateMatchesTheRunAndFollowsTheLanguage();
    void cancelLeavesTheWindowAsItWas();
    void typedCellSizeRedrawsThePreviews();
    void startBeforeTheMeasureTakesTheHoldingCell();
    void fontFilesDisableTheCellAndTheDialogKeepsItsWidth();
};

void FontLibTest::fillButtonsReplaceTheList() {
    LibFixture ui;
    // The toolbar action turns the notebook to page 2, where the font library controls are.
    ui.probe().TBItem20->trigger();
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 2);

    QApplication::clipboard()->setText(QStringLiteral("A\nB"));
    // The pasted "A\nB" comes back with CRLF line ends in the list.
    QTest::mouseClick(ui.probe().Button3, Qt::LeftButton);
    QCOMPARE(CharListText(*ui.probe().RichEdit1), QStringLiteral("A\r\nB"));

    // Button4 fills the list with the GB2312 characters.
    QTest::mouseClick(ui.probe().Button4, Qt::LeftButton);
    const QString gb2312 = CharListText(*ui.probe().RichEdit1);
    // 8178 is 87 rows of 94 cells.
    QCOMPARE(gb2312.size(), 8178);
    // The list runs row by row from A1A1. Worked: code B0A1 sits at (0xB0 - 0xA1) * 94 + 0 = 15 *
    // 94 = 1410.
    QCOMPARE(gb2312.at((0xB0 - 0xA1) * 94 + (0xA1 - 0xA1)), QChar(0x554A)); // 啊 is B0A1

    // "From File..." cancelled leaves the box empty.
    QTimer::singleShot(0, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    // The list held the GB2312 characters before this, so the cancelled browse is what empties it.
    QTest::mouseClick(ui.probe().Button2, Qt::LeftButton);
    QVERIFY(CharListText(*ui.probe().RichEdit1).isEmpty());
}

void FontLibTest::emptyListIsRefused() {
    LibFixture ui;
    QString text;
    // Armed before the click, which blocks while the message box is open. The box's text is stored
    // in `text`.
    AnswerNextMessageBox(&text);
    QTest::mouseClick(ui.probe().Button5, Qt::LeftButton);
    QCOMPARE(text, QStringLiteral("\" Input all characters box\" is empty, please click the left "
                                  "button \n to input characters."));
    // The refusal comes before the dialog is ever shown.
    QVERIFY(!ui.dialog().isVisible());
}

void FontLibTest::dialogSamplesAndPreviews() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("i.W"));
    int width = 0, height = 0;
    QString count, size, target, maxChar, minChar;
    QSize maxPreview, minPreview;
    QImage scrolledCell;
    ui.MakeFontLib(
        [&](TAutoFontSetup &dialog) {
            // TopLeft, the same alignment the expected render below uses.
            dialog.AlignButtons->button(int(LibAlign::TopLeft))->click();
            width = dialog.CellWidth();
            height = dialog.CellHeight();
            count = dialog.Label1->text();
            size = dialog.Label4->text();
            target = dialog.Label3->text();
            maxChar = dialog.MaxSampleChar;
            minChar = dialog.MinSampleChar;
            maxPreview = dialog.Image2->pixmap().size();
            minPreview = dialog.Image1->pixmap().size();
            // The scroll bar shows an entry in the canvas as the run makes its cell.
            dialog.ScrollBar1->setValue(3);
            // copy() takes a deep copy of the canvas as it is at this moment.
            scrolledCell = ui.picture().Image().copy();
        },
        false);
    QCOMPARE(maxChar, QStringLiteral("W"));
    QCOMPARE(minChar, QStringLiteral("."));
    QVERIFY(width > 8 && height > 8);
    QCOMPARE(count, QStringLiteral("The library contains Fonts:3"));
    // Cells of W x H in horizontal scan: ceil(W/8) bytes a row.
    const int cellBytes = (width + 7) / 8 * height;
    QCOMPARE(size, QStringLiteral("Font LIB Size : %1 Bytes").arg(3 * cellBytes));
    QCOMPARE(target, QStringLiteral("New BIN file : ") + ui.binPath);
    QVERIFY(!maxPreview.isEmpty() && !minPreview.isEmpty());
    // The expected canvas is a fresh monochrome picture drawn with the window's font and the
    // dialog's cell, then compared pixel for pixel.
    WorkPicture expected;
    expected.ToMonochrome();
    LibCellSettings cell;
    cell.render.font = ui.probe().RenderFont;
    cell.align = LibAlign::TopLeft;
    cell.cellWidth = width;
    cell.cellHeight = height;
    QCOMPARE(RenderLibChar(QStringLiteral("i.W"), 3, cell, expected), QStringLiteral("W"));
    QCOMPARE(scrolledCell, expected.Image());
    // Cancel wrote no library.
    QVERIFY(!QFile::exists(ui.binPath));
}

void FontLibTest::typedWidthClearsAutoSizeUntilReopened() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AB"));
    int sampled = 0;
    bool autoAfterTyping = true;
    QString sizeAfterTyping;
    QSize typedCell;
    ui.MakeFontLib(
        [&](TAutoFontSetup &dialog) {
            // Auto Size is on when the dialog opens.
            QVERIFY(dialog.AutoHeightCheck->isChecked());
            sampled = dialog.CellWidth();
            dialog.Edit3->setFocus();
            dialog.Edit3->selectAll();
            // Typing replaces the selected width with 40, and typing is what clears Auto Size.
            QTest::keyClicks(dialog.Edit3, QStringLiteral("40"));
            autoAfterTyping = dialog.AutoHeightCheck->isChecked();
            sizeAfterTyping = dialog.Label4->text();
            // The canvas takes the typed cell's size.
            typedCell = ui.picture().Image().size();
        },
        false);
    QVERIFY(!autoAfterTyping);
    QCOMPARE(typedCell.width(), 40);
    // Worked: 40 one-bit pixels are (40 + 7) / 8 = 5 bytes a row, times the height, times the 2
    // characters.
    QCOMPARE(sizeAfterTyping,
             QStringLiteral("Font LIB Size : %1 Bytes").arg(2 * 5 * typedCell.height()));

    bool autoOnReopening = false;
    int widthOnReopening = 0;
    // Reopening must bring Auto Size back and sample the same width as the first opening.
    ui.MakeFontLib(
        [&](TAutoFontSetup &dialog) {
            autoOnReopening = dialog.AutoHeightCheck->isChecked();
            widthOnReopening = dialog.CellWidth();
        },
        false);
    QVERIFY(autoOnReopening);
    QCOMPARE(widthOnReopening, sampled);
}

void FontLibTest::txtWithoutExportFileFallsBackToBin() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AB"));
    bool asked = false;
    int format = -1;
    QString target;
    ui.MakeFontLib(
        [&](TAutoFontSetup &dialog) {
            // The export file browser opens and is cancelled.
            QTimer::singleShot(0, [&asked] {
                if (auto *browser =
                        qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                    asked = true;
                    static_cast<QDialog *>(browser)->reject();
                }
            });
            dialog.FormatButtons->button(int(LibFormat::Txt))->click();
            // After the cancelled browse, the format buttons are back on BIN.
            format = dialog.FormatButtons->checkedId();
            target = dialog.Label3->text();
        },
        false);
    QVERIFY(asked);
    QCOMPARE(format, int(LibFormat::Bin));
    QCOMPARE(target, QStringLiteral("New BIN file : ") + ui.binPath);
    // The cancelled browse leaves no export file name in the options.
    QVERIFY(ui.probe().Options.FontFileName.isEmpty());
}

void FontLibTest::binRunOfThreeCharacters() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("A1g"));
    // The zoom from before the run, which must come back when the run ends.
    const int zoom = ui.probe().Options.GZoom;
    ui.MakeFixedCells(LibFormat::Bin);

    const QByteArray library = FileBytes(ui.binPath);
    // Three records of 32 bytes each: 16 rows of 2 bytes.
    QCOMPARE(library.size(), 3 * 32);
    // A and 1 must produce different records.
    QVERIFY(library.mid(0, 32) != library.mid(32, 32));
    // The working picture holds the last cell; its record is the last one.
    const std::vector<uint8_t> last = BinRecordBytes(ui.probe().Options, ui.picture());
    QCOMPARE(library.mid(64), QByteArray(reinterpret_cast<const char *>(last.data()), 32));
    // Back to idle.
    QVERIFY(ui.probe().Button5->isEnabled());
    QVERIFY(!ui.probe().Button6->isEnabled());
    QVERIFY(!ui.form().FontLib().Gauge->isVisible());
    QVERIFY(ui.probe().Timer1->isActive());
    QCOMPARE(ui.probe().Options.GZoom, zoom);
}

void FontLibTest::fontFileFormatsWriteTheirFiles() {
    LibFixture ui;
    // The line break is not a glyph, so this list makes three.
    ui.probe().RichEdit1->setPlainText(QStringLiteral("Ag\n中"));
    FontLibState &state = ui.form().FontLib();
    state.GfxFontFile = ui.folder.filePath(QStringLiteral("font.h"));
    state.BdfFontFile = ui.folder.filePath(QStringLiteral("font.bdf"));
    for (const LibFormat format : {LibFormat::GfxFont, LibFormat::Bdf}) {
        QString target;
        QString estimate = QStringLiteral("not read");
        ui.MakeFontLib([format, &target, &estimate](TAutoFontSetup &dialog) {
            dialog.FormatButtons->button(int(format))->click();
            target = dialog.Label3->text();
            // Read without waiting, so the note may still be pending, but it must not be empty.
            estimate = dialog.SizeNote->text(); // the font file's size, made or being made
        });
        const QString path = state.FontFilePath(format);
        QVERIFY(target.endsWith(path));
        QVERIFY2(!estimate.isEmpty(), "the size line says what the font file comes to");
        const QByteArray file = FileBytes(path);
        if (format == LibFormat::GfxFont) {
            // The GFXfont file names 中 by its code point.
            QVERIFY(file.contains("0x4E2D"));
            QVERIFY(file.contains("_Glyph(uint32_t code"));
        } else {
            QVERIFY(file.startsWith("STARTFONT 2.1\n"));
            QVERIFY(file.contains("CHARS 3\n")); // the line break is no glyph
        }
        // Each pass is back at idle before the next one opens the dialog.
        QVERIFY(ui.probe().Button5->isEnabled());
        QVERIFY(!ui.form().FontLib().Gauge->isVisible());
    }
}

// With the cells box a BDF run draws every glyph in the dialog's cell, as kerno's
// --bdf with --cell does, and says what the cell clipped.
void FontLibTest::bdfOfCellsTakesTheDialogsCell() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AW."));
    FontLibState &state = ui.form().FontLib();
    state.BdfFontFile = ui.folder.filePath(QStringLiteral("cells.bdf"));
    bool enabledForBin = true;
    ui.MakeFontLib([&enabledForBin](TAutoFontSetup &dialog) {
        dialog.FormatButtons->button(int(LibFormat::Bin))->click();
        // The cells box is disabled for BIN.
        enabledForBin = dialog.CellsCheck->isEnabled();
        dialog.FormatButtons->button(int(LibFormat::Bdf))->click();
        QVERIFY(dialog.CellsCheck->isEnabled());
        QVERIFY2(!dialog.HeaderCheck->isEnabled(), "the header is for BIN only");
        dialog.CellsCheck->setChecked(true);
        // A 6 x 5 cell.
        dialog.UpDown1->SetPosition(6);
        dialog.UpDown2->SetPosition(5);
    });
    QVERIFY(!enabledForBin);
    const QByteArray file = FileBytes(state.BdfFontFile);
    // SPACING "C" marks a character-cell font in BDF.
    QVERIFY(file.contains("SPACING \"C\"\n"));
    // Each of the three glyphs has a BBX of width 6 and height 5.
    QCOMPARE(file.count("BBX 6 5 0 "), 3);
    QVERIFY2(ui.probe().StatusPanel[1]->text().contains(QStringLiteral("; 6 x 5 cells: ")),
             qPrintable(ui.probe().StatusPanel[1]->text()));
}

void FontLibTest::stopMakeKeepsTheFinishedEntries_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("BIN") << int(LibFormat::Bin);
    QTest::newRow("TXT") << int(LibFormat::Txt);
}

void FontLibTest::stopMakeKeepsTheFinishedEntries() {
    QFETCH(int, format);
    // The export file lives outside the fixture's folder.
    QTemporaryDir exportDir;
    const QString exportFile = exportDir.filePath(QStringLiteral("lib.c"));
    // The export file starts with the line "kept". The TXT check below finds it still first, with
    // the run's output after it.
    QVERIFY(WriteFileBytes(exportFile, "kept\r\n"));
    // The settings text gives the TXT run an export file before the window starts.
    LibFixture ui("[Option]\nFontFileName=" + exportFile.toUtf8() + "\n");
    // 200 entries, so the run is still going when it is stopped.
    ui.probe().RichEdit1->setPlainText(QString(200, u'A'));
    bool runningState = false;
    // "Stop make" clicked while the second character is made: the click is
    // handled when that character is finished.
    QProgressBar *gauge = ui.form().FontLib().Gauge;
    // The running-state check below requires page 2 during the run.
    ui.probe().TBItem20->trigger(); // the run starts from the font library page
    // The gauge's value rises as entries finish. At 2, the window's state during the run is
    // sampled once.
    QMetaObject::Connection stopper = connect(gauge, &QProgressBar::valueChanged, [&](int done) {
        if (done != 2)
            return;
        runningState = !ui.probe().Button5->isEnabled() && ui.probe().Button6->isEnabled() &&
                       gauge->isVisible() && !ui.probe().Timer1->isActive() &&
                       ui.probe().Options.GZoom == 1 && ui.probe().TrackBar1->value() == 23 &&
                       ui.probe().Edit5->text().contains(u'1') &&
                       ui.probe().Notebook1->currentIndex() == 2 &&
                       ui.probe().RichEdit1->isReadOnly() == (format == int(LibFormat::Txt));
        // The click is queued instead of sent inside this signal handler, so it is handled from
        // the run's own event processing.
        QTimer::singleShot(0, [&ui] { QTest::mouseClick(ui.probe().Button6, Qt::LeftButton); });
    });
    ui.MakeFixedCells(LibFormat(format));
    // Disconnected because the lambda holds references to locals of this test.
    disconnect(stopper);
    QVERIFY(runningState);
    // The list is editable again after the stop.
    QVERIFY(!ui.probe().RichEdit1->isReadOnly());
    const QString status = ui.probe().StatusPanel[1]->text();
    QVERIFY2(status.startsWith(
                 QStringLiteral("Stopped after 2 of 200 entries; the file keeps them; 16 x 16 ")),
             qPrintable(status));

    if (format == int(LibFormat::Bin)) {
        // The two finished records of 32 bytes each.
        QCOMPARE(FileBytes(ui.binPath).size(), 2 * 32);
        return;
    }
    const QStringList lines =
        QString::fromUtf8(FileBytes(exportFile)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), QStringLiteral("kept"));
    QCOMPARE(lines.value(1), QStringLiteral("/*") + QString(56, u'-'));
    QCOMPARE(lines.value(3), QStringLiteral("The library contains Fonts:200"));
    QCOMPARE(lines.count(QStringLiteral("/* A */")), 2);
    // The output pane holds the last character's document.
    QVERIFY(lines.join(u'\n').endsWith(ui.probe().RichEdit2->toPlainText() + u'\n'));
}

void FontLibTest::nesFormatRefusesABinLibrary() {
    LibFixture ui;
    // With this option format, the window refuses a BIN library, as the warning below shows.
    ui.probe().Options.KernoFormat = 5;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AB"));
    QString warning;
    ui.MakeFontLib([&warning](TAutoFontSetup &dialog) {
        dialog.FormatButtons->button(int(LibFormat::Bin))->click();
        // Armed inside the dialog, since the warning appears only after Start.
        AnswerNextMessageBox(&warning);
    });
    QCOMPARE(warning,
             QStringLiteral("A BIN library needs a monochrome format.\nFor the NES and GBA "
                            "formats, make a TXT library."));
    // Nothing is written and the window is idle.
    QVERIFY(!QFile::exists(ui.binPath));
    QVERIFY(ui.probe().Button5->isEnabled());
}

// The window's run goes through the same core call as kerno lib, so it gets the same
// refusal of two outputs in one file: here a BIN library named Font.h and its header.
void FontLibTest::headerOverItsLibraryIsRefusedAsOnTheCommandLine() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AB"));
    const QString bin = ui.folder.filePath(QStringLiteral("Font.h"));
    // The header goes to Font.h beside the library, as the header test reads it, so naming the BIN
    // Font.h puts both outputs in one file.
    ui.form().FontLib().BinFile = bin;
    QString warning;
    ui.MakeFontLib([&warning](TAutoFontSetup &dialog) {
        dialog.FormatButtons->button(int(LibFormat::Bin))->click();
        dialog.HeaderCheck->setChecked(true);
        AnswerNextMessageBox(&warning);
    });
    QCOMPARE(warning, QStringLiteral("'%1' is the file of the BIN library too; one output "
                                     "would overwrite the other")
                          .arg(bin));
    // Neither output is written.
    QVERIFY(!QFile::exists(bin));
    QVERIFY(ui.probe().Button5->isEnabled());
    QVERIFY(!ui.form().FontLib().Gauge->isVisible());
}

void FontLibTest::closingTheWindowEndsTheRun() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QString(100, u'A'));
    // The window closes mid-run, once the third entry has finished.
    connect(ui.form().FontLib().Gauge, &QProgressBar::valueChanged, [&ui](int done) {
        if (done == 3)
            ui.form().close(); // the picture goes with the window's closing
    });
    const int zoom = ui.probe().Options.GZoom;
    const QString counter = ui.probe().Output.NameOfKerno;
    ui.MakeFixedCells(LibFormat::Bin);
    // The file keeps the three entries that were finished.
    QCOMPARE(FileBytes(ui.binPath).size(), 3 * 32);
    QVERIFY(!ui.probe().WorkBmp);
    // The timer stays off once the window has closed.
    QVERIFY(!ui.probe().Timer1->isActive());
    // The settings keep the zoom and the counter of before the run.
    const Settings saved = LoadSettings(ui.settingsPath);
    QCOMPARE(saved.GZoom, zoom);
    QCOMPARE(saved.NameOfKerno, counter);
}

void FontLibTest::unwritableLibraryLeavesTheWindowIdle() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AB"));
    // A plain file named "file" means "file/Font.dat" cannot be created.
    const QString blocker = ui.folder.filePath(QStringLiteral("file"));
    QVERIFY(WriteFileBytes(blocker, QByteArray()));
    ui.form().FontLib().BinFile = blocker + QStringLiteral("/Font.dat");
    // RunFontLib is called directly with default render settings. Its CoreError reaches the
    // caller, and the window must still be back at idle.
    QVERIFY_THROWS_EXCEPTION(CoreError, ui.form().RunFontLib(RenderSettings()));
    QVERIFY(ui.probe().Button5->isEnabled());
    QVERIFY(!ui.probe().Button6->isEnabled());
    QVERIFY(!ui.form().FontLib().Gauge->isVisible());
    QVERIFY(ui.probe().Timer1->isActive());
}

// The whole list is measured beside the dialog. Under Auto Size a glyph the sampled
// cell would cut (W after 60 dots) makes the dialog take the cell that holds every
// glyph, as kerno's --auto does; a cell the user set is only offered that cell.
void FontLibTest::autoSizeTakesTheCellThatHoldsEveryGlyph() {
    LibFixture ui;
    // Sixty dots then a W, so the W lies outside the sampled characters.
    const QString list = QString(60, u'.') + QStringLiteral("W");
    ui.probe().RichEdit1->setPlainText(list);
    QSize settled, taken;
    QString note;
    ui.MakeFontLib(
        [&](TAutoFontSetup &dialog) {
            dialog.AlignButtons->button(int(LibAlign::TopLeft))->click();
            // Waits up to 20 seconds, processing events, for the measure of the whole list.
            QTRY_VERIFY_WITH_TIMEOUT(dialog.FitNote->Measured(), 20000);
            settled = QSize(dialog.CellWidth(), dialog.CellHeight());
            auto *text = dialog.FitNote->findChild<QLabel *>();
            auto *take = dialog.FitNote->findChild<QPushButton *>(QStringLiteral("LibFitTake"));
            // The take button stays hidden while Auto Size already holds the cell that fits every
            // glyph.
            QVERIFY(take && take->isHidden());
            QVERIFY(dialog.AutoHeightCheck->isChecked());
            note = text->text();

            // Without Auto Size, a width one pixel short of the holding cell clips the W, so the
            // note and the take button appear.
            dialog.AutoHeightCheck->setChecked(false);
            dialog.UpDown1->SetPosition(settled.width() - 1);
            QVERIFY(!take->isHidden());
            QVERIFY(text->text().contains(" clips 1 glyph; "));
            // Taking the offer brings back the holding cell and hides the button again.
            QTest::mouseClick(take, Qt::LeftButton);
            taken = QSize(dialog.CellWidth(), dialog.CellHeight());
            QVERIFY(take->isHidden());
        },
        false);
    LibCellSettings cell;
    cell.render.font = ui.probe().RenderFont;
    cell.align = LibAlign::TopLeft;
    // Measure repeats the whole-list measurement outside the dialog with the same font and
    // alignment. Its holding cell is the reference for both the settled and the taken cell.
    const CellFit holding = LibListFit::Measure(list, cell).Holding();
    QCOMPARE(settled, QSize(holding.width, holding.height));
    QCOMPARE(taken, settled);
    QVERIFY2(note.startsWith(QStringLiteral("Auto Size: the samples gave ")) &&
                 note.contains(QStringLiteral(", which clips 1 glyph; took %1 x %2")
                                   .arg(holding.width)
                                   .arg(holding.height)),
             qPrintable(note));
}

void FontLibTest::headerBoxWritesTheHeaderAndTheRunSaysWhatItClipped() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AW."));
    ui.MakeFontLib([](TAutoFontSetup &dialog) {
        dialog.FormatButtons->button(int(LibFormat::Bin))->click();
        dialog.HeaderCheck->setChecked(true);
        // A 4 x 4 cell, small enough to clip glyphs.
        dialog.UpDown1->SetPosition(4);
        dialog.UpDown2->SetPosition(4);
    });
    // The header is written beside Font.dat, in the same folder.
    const QByteArray header = FileBytes(ui.folder.filePath(QStringLiteral("Font.h")));
    QVERIFY(header.contains("#define FONT_RECORD_COUNT 3u"));
    QVERIFY(header.contains("static inline long font_record(uint32_t code)"));
    // The status line starts with the cell size and then counts the records.
    QVERIFY(ui.probe().StatusPanel[1]->text().startsWith(QStringLiteral("4 x 4 cells: ")));
    QVERIFY(ui.probe().StatusPanel[1]->text().contains(QStringLiteral("3 records: ")));
}

// The fit note, the header box and the run's closing line switch language with the rest.
void FontLibTest::dialogNoteAndClosingLinesFollowTheLanguage() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AW."));
    QString note;
    QString header;
    ui.MakeFontLib([&](TAutoFontSetup &dialog) {
        dialog.FormatButtons->button(int(LibFormat::Bin))->click();
        dialog.UpDown1->SetPosition(4);
        dialog.UpDown2->SetPosition(4);
        // The note is read in English first, once the list is measured.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.FitNote->Measured(), 20000);
        QVERIFY(dialog.FitNote->findChild<QLabel *>()->text().startsWith("4 x 4 clips "));
        // Switching language with the dialog open must translate the note and the header box at
        // once. The run after Start then ends in Chinese.
        DM()->LanguageAll->SetActiveLanguage(kChinese);
        note = dialog.FitNote->findChild<QLabel *>()->text();
        header = dialog.HeaderCheck->text();
    });
    const QString closing = ui.probe().StatusPanel[1]->text();
    // Reset at once, because every test slot runs in this one process and keeps the active
    // language.
    DM()->LanguageAll->SetActiveLanguage(kEnglish);
    QVERIFY2(note.startsWith(QStringLiteral("4×4 裁切了")) &&
                 note.contains(QStringLiteral("能放下全部")),
             qPrintable(note));
    QCOMPARE(header, QStringLiteral("在BIN字库旁生成C头文件(Font.h)"));
    // The closing line, written while Chinese was active, uses the Chinese wording.
    QVERIFY2(closing.startsWith(QStringLiteral("4×4 字模：")) &&
                 closing.contains(QStringLiteral("; 3 条记录：未压缩 ")),
             qPrintable(closing));
}

// The dialog's estimate of a short list is exactly what the run then reports, in
// either language; the Part's own size line stays as it was.
void FontLibTest::sizeEstimateMatchesTheRunAndFollowsTheLanguage() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AW.i"));
    QString estimate;
    QString chinese;
    QString sizeLine;
    ui.MakeFontLib([&](TAutoFontSetup &dialog) {
        dialog.FormatButtons->button(int(LibFormat::Bin))->click();
        // Worked: 12 pixels are 2 bytes a row; 12 rows make 24 bytes a record, and 4 records make
        // 96.
        dialog.UpDown1->SetPosition(12);
        dialog.UpDown2->SetPosition(12);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.SizeNote->Estimated(), 20000);
        estimate = dialog.SizeNote->text();
        sizeLine = dialog.Label4->text();
        DM()->LanguageAll->SetActiveLanguage(kChinese);
        chinese = dialog.SizeNote->text();
        // English is restored before Start, so the run's closing line can be compared with the
        // English estimate.
        DM()->LanguageAll->SetActiveLanguage(kEnglish);
    });
    const QString closing = ui.probe().StatusPanel[1]->text();
    const QString prefix = QStringLiteral("Estimate for ");
    QVERIFY2(estimate.startsWith(prefix + QStringLiteral("4 records: 96 bytes raw, ")),
             qPrintable(estimate));
    // The closing line must end with the estimate's text after its "Estimate for " prefix.
    QVERIFY2(closing.endsWith(QStringLiteral("; ") + estimate.mid(prefix.size())),
             qPrintable(closing + QStringLiteral(" | ") + estimate));
    QVERIFY2(chinese.startsWith(QStringLiteral("估计 4 条记录：未压缩 96 字节")),
             qPrintable(chinese));
    // Label4 keeps its plain size line, 96 bytes, alongside the estimate.
    QCOMPARE(sizeLine, QStringLiteral("Font LIB Size : 96 Bytes"));
}

// Opening the dialog draws its samples into the window; Cancel puts back the
// picture, the character input, the document, the status bar and the undo stack.
void FontLibTest::cancelLeavesTheWindowAsItWas() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("i.W"));
    // A small known picture, so that any drawing by the dialog changes it.
    ui.SetPicture(7, 5, {{1, 1}, {5, 3}});
    {
        // Signals are blocked so that setting the text triggers none of ComboBox1's handlers.
        const QSignalBlocker block(ui.probe().ComboBox1);
        ui.probe().ComboBox1->setEditText(QStringLiteral("Ab"));
    }
    ui.probe().Output.InputText = QStringLiteral("Ab");
    ui.probe().StatusPanel[1]->setText(QStringLiteral("before"));
    const QImage picture = ui.picture().Image();
    const QString pane = ui.probe().RichEdit2->toPlainText();
    // The undo count from before, which Cancel must leave unchanged.
    const int undoSteps = ui.form().UndoStack().count();
    bool drawn = false;
    ui.MakeFontLib(
        [&](TAutoFontSetup &dialog) {
            dialog.AlignButtons->button(int(LibAlign::Center))->click();
            dialog.UpDown1->SetPosition(20);
            // True only if the dialog drew into the canvas and cleared the character input.
            drawn =
                ui.picture().Image() != picture && ui.probe().ComboBox1->currentText().isEmpty();
        },
        false);
    QVERIFY2(drawn, "the dialog showed its sample in the window");
    // Cancel restores each piece of window state recorded above.
    QCOMPARE(ui.picture().Image(), picture);
    QCOMPARE(ui.probe().ComboBox1->currentText(), QStringLiteral("Ab"));
    QCOMPARE(ui.probe().Output.InputText, QStringLiteral("Ab"));
    QCOMPARE(ui.probe().RichEdit2->toPlainText(), pane);
    QCOMPARE(ui.probe().StatusPanel[1]->text(), QStringLiteral("before"));
    QCOMPARE(ui.form().UndoStack().count(), undoSteps);
}

// A size typed digit by digit ("1", then "17") redraws both previews and the canvas
// as the run makes its cells; they were left blank.
void FontLibTest::typedCellSizeRedrawsThePreviews() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("i.W"));
    ui.MakeFontLib(
        [&ui](TAutoFontSetup &dialog) {
            dialog.AlignButtons->button(int(LibAlign::BottomRight))->click();
            // Each box gets "17" typed key by key, so it passes through "1" first.
            for (QLineEdit *edit : {dialog.Edit3, dialog.Edit4}) {
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("17"));
            }
            QCOMPARE(QSize(dialog.CellWidth(), dialog.CellHeight()), QSize(17, 17));
            LibCellSettings cell;
            cell.render.font = ui.probe().RenderFont;
            cell.align = LibAlign::BottomRight;
            cell.cellWidth = 17;
            cell.cellHeight = 17;
            const struct {
                QLabel *preview;
                QString character;
            } previews[] = {{dialog.Image2, dialog.MaxSampleChar},
                            {dialog.Image1, dialog.MinSampleChar}};
            for (const auto &p : previews) {
                WorkPicture expected;
                expected.ToMonochrome();
                // Index 1 draws the single character given.
                RenderLibChar(p.character, 1, cell, expected);
                const QImage shown = p.preview->pixmap().toImage();
                // The preview is the 17 x 17 cell scaled up by a whole-number factor.
                const int factor = shown.width() / 17;
                QVERIFY(factor >= 1);
                QCOMPARE(shown.size(), QSize(17, 17) * factor);
                int ink = 0;
                for (int y = 0; y < 17; ++y)
                    for (int x = 0; x < 17; ++x) {
                        // The top-left pixel of each scaled block is sampled; grey under 128
                        // counts as ink. In the expected picture, 0 is black.
                        const bool black = qGray(shown.pixel(x * factor, y * factor)) < 128;
                        QCOMPARE(black, expected.GetPixel(x, y) == 0);
                        ink += black;
                    }
                QVERIFY2(ink > 0, qPrintable(p.character));
                // The canvas shows the narrow sample, the last character the dialog drew.
                if (p.character == dialog.MinSampleChar)
                    QCOMPARE(ui.picture().Image(), expected.Image());
            }
        },
        false);
}

// "Start" at once, before the workers have measured the list: Auto Size settles on
// the whole list then, and the library's records have the cell that holds W.
void FontLibTest::startBeforeTheMeasureTakesTheHoldingCell() {
    LibFixture ui;
    const QString list = QString(60, u'.') + QStringLiteral("W");
    ui.probe().RichEdit1->setPlainText(list);
    // Start is pressed right after the format and alignment are set, without waiting for the
    // measure.
    ui.MakeFontLib([](TAutoFontSetup &dialog) {
        dialog.FormatButtons->button(int(LibFormat::Bin))->click();
        dialog.AlignButtons->button(int(LibAlign::TopLeft))->click();
    });
    LibCellSettings cell;
    cell.render.font = ui.probe().RenderFont;
    cell.align = LibAlign::TopLeft;
    const CellFit holding = LibListFit::Measure(list, cell).Holding();
    // 61 records of the holding cell. Worked: a cell 10 wide and 14 high takes 2 * 14 = 28 bytes a
    // record.
    QCOMPARE(FileBytes(ui.binPath).size(), 61 * ((holding.width + 7) / 8) * holding.height);
}

// GFXfont and BDF without cells make no W x H cells: the cell's controls are disabled
// and the record lines hidden. BDF with cells uses the cell, as --bdf with --cell does.
// The dialog keeps its width whatever its lines say.
void FontLibTest::fontFilesDisableTheCellAndTheDialogKeepsItsWidth() {
    LibFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AW."));
    FontLibState &state = ui.form().FontLib();
    state.GfxFontFile = ui.folder.filePath(QStringLiteral("font.h"));
    // A 200-character file name makes a long target line, and the dialog's width must not grow to
    // fit it.
    state.BdfFontFile = ui.folder.filePath(QString(200, u'b') + QStringLiteral(".bdf"));
    // The TXT case finds its export file already set.
    ui.probe().Options.FontFileName = ui.folder.filePath(QStringLiteral("lib.c"));
    ui.MakeFontLib(
        [](TAutoFontSetup &dialog) {
            // The width at opening, which every case must keep.
            const int width = dialog.width();
            const struct {
                LibFormat format;
                // cellsBox is whether the cells box is ticked; cells is whether the cell controls
                // are enabled and the fit note shown; records is whether Label4 shows.
                bool cellsBox, cells, records;
            } cases[] = {
                {LibFormat::GfxFont, false, false, false}, {LibFormat::Bdf, false, false, false},
                {LibFormat::Bdf, true, true, false},       {LibFormat::Txt, false, true, true},
                {LibFormat::Bin, false, true, true},
            };
            for (const auto &c : cases) {
                dialog.FormatButtons->button(int(c.format))->click();
                // setChecked changes the box even while it is disabled, so for GfxFont the cells
                // expectation stays false.
                dialog.CellsCheck->setChecked(c.cellsBox);
                const QString name =
                    QStringLiteral("format %1, cells %2").arg(int(c.format)).arg(c.cellsBox);
                for (QWidget *control :
                     {static_cast<QWidget *>(dialog.RadioGroup2),
                      static_cast<QWidget *>(dialog.Edit3), static_cast<QWidget *>(dialog.UpDown2),
                      static_cast<QWidget *>(dialog.AutoHeightCheck),
                      static_cast<QWidget *>(dialog.Image2)})
                    QVERIFY2(control->isEnabled() == c.cells,
                             qPrintable(name + u' ' + control->objectName()));
                QVERIFY2(dialog.FitNote->isVisible() == c.cells, qPrintable(name));
                QVERIFY2(dialog.Label4->isVisible() == c.records, qPrintable(name));
                QVERIFY2(dialog.SizeNote->isVisible(), qPrintable(name)); // records or file
                // The width is checked only after the measure is done, so any late change to the
                // note's text is covered.
                QTRY_VERIFY_WITH_TIMEOUT(dialog.FitNote->Measured(), 20000);
                QCOMPARE(dialog.width(), width);
            }
        },
        false);
}

QTEST_MAIN(FontLibTest)
#include "font_lib_test.moc"
