// The font library dialog's formats of the display libraries: every format chosen and
// run from the window, its depth and compression offered only where the run takes
// them, the line preview and the exact size of the font file, and the choice kept in
// the settings file.
#include "ui_fixture.h"

#include "batch/lib_format_choice.h"
#include "font_lib_dialog.h"
#include "font_lib_size_note.h"
#include "font_lib_state.h"
#include "fontfile/font_sheet.h"
#include "settings/settings.h"
#include "support/file_bytes.h"
#include "up_down.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include <functional>

namespace {

// A window whose BIN library, Font.dat, is written into the test's temporary folder, so no run
// writes outside it.
struct FormatsFixture : UiFixture {
    // `ini` goes to UiFixture as the settings text the window starts from; the settings test
    // passes back the bytes a first window saved.
    explicit FormatsFixture(const QByteArray &ini = QByteArray()) : UiFixture(ini) {
        form().FontLib().BinFile = folder.filePath(QStringLiteral("Font.dat"));
    }

    // Clicks "Make FontLIB"; `inDialog` runs while the dialog is open, then "Start"
    // (or "Cancel") closes it.
    void MakeFontLib(const std::function<void(TAutoFontSetup &)> &inDialog, bool start = true) {
        // The timer is armed before the click because the click opens a modal dialog and returns
        // only once it has closed. The zero-delay shot then fires inside the dialog's own event
        // loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [inDialog, start] {
            auto *shown = qobject_cast<TAutoFontSetup *>(QApplication::activeModalWidget());
            // With no modal widget up, nothing is done in a dialog and no button is pressed.
            if (!shown)
                return;
            inDialog(*shown);
            // The button is pressed only after `inDialog` returns, so every reading and assertion
            // inside it runs against the open dialog.
            QTest::mouseClick(start ? shown->Button1 : shown->Button2, Qt::LeftButton);
        });
        // Callers read the written files straight after this returns.
        QTest::mouseClick(probe().Button5, Qt::LeftButton);
    }
};

// Chooses an item of a combo box as the user does.
void Choose(QComboBox *box, int data) {
    // findData gives -1 when no item carries that data, and the check below fails the test rather
    // than selecting nothing. QVERIFY here returns from this helper only, but the failure still
    // counts for the running test.
    const int index = box->findData(data);
    QVERIFY(index >= 0);
    // A disabled box is one the user could not change, so choosing in it would follow a path the
    // dialog never allows. The object name in the message tells which box it was.
    QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
    box->setCurrentIndex(index);
    // setCurrentIndex emits only currentIndexChanged, and Qt sends activated only on user
    // interaction. It is emitted by hand so that whatever reacts to the user's choice runs.
    emit box->activated(index);
}

// The items' data a combo box offers (enabled).
QList<int> Offered(const QComboBox *box) {
    // A QComboBox's default model is a QStandardItemModel, whose items carry the enabled flag that
    // greys an entry out in the list.
    const auto *model = qobject_cast<const QStandardItemModel *>(box->model());
    QList<int> offered;
    // count() includes disabled items, so each item is tested. Enabled ones are collected in list
    // order, and the comparisons against expected lists depend on that order.
    for (int i = 0; i < box->count(); ++i)
        if (model->item(i)->isEnabled())
            offered << box->itemData(i).toInt();
    return offered;
}

// Indexed by int(LibFormat), so each name's position must match its format's enum value. Each name
// carries the extension of the file its format writes.
const char *const kFileNames[] = {"",         "",       "font.h",     "font.bdf", "lvgl.c",
                                  "lvgl.bin", "u8g2.h", "smooth.vlw", "oled.h"};

} // namespace

class FontLibFormatsTest : public QObject {
    Q_OBJECT
  private slots:
    void everyFormatRunsFromTheDialogAndReadsBack_data();
    void everyFormatRunsFromTheDialogAndReadsBack();
    void depthsAndCompressionsTheRunRefusesAreNotOffered();
    void displayFormatIsRememberedAndOtherRunsLeaveTheSettingsAsTheyWere();
    void recordsFromTheWindowTakeTheOptionsDepth();
};

// One row per format. A row's depth must equal what the dialog ends up showing, even where the
// depth box is disabled, because the test compares the two.
void FontLibFormatsTest::everyFormatRunsFromTheDialogAndReadsBack_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("depth");       // chosen where the format offers it
    QTest::addColumn<int>("compression"); // LVGL's, chosen where offered
    QTest::addColumn<QByteArray>("mark"); // what the written file holds
    // `mark` is text the written file must contain. The LVGL binary, smooth font and ThingPulse
    // rows leave it empty, so only their file's size and preview are checked.
    QTest::newRow("GFXfont") << int(LibFormat::GfxFont) << 1 << 0
                             << QByteArray("_Glyph(uint32_t code");
    QTest::newRow("BDF") << int(LibFormat::Bdf) << 1 << 0 << QByteArray("STARTFONT 2.1");
    // For LVGL C the row's depth and compression must show up as the `.bpp` and `.bitmap_format`
    // fields of the generated source.
    QTest::newRow("LVGL C, 1 bit") << int(LibFormat::LvglC) << 1 << 0
                                   << QByteArray(".bpp = 1,\n    .kern_classes = 0,\n    "
                                                 ".bitmap_format = 0");
    QTest::newRow("LVGL C, 4 bits, run-length")
        << int(LibFormat::LvglC) << 4 << int(LvglCompression::Rle)
        << QByteArray(".bpp = 4,\n    .kern_classes = 0,\n    .bitmap_format = 2");
    QTest::newRow("LVGL C, 3 bits") << int(LibFormat::LvglC) << 3 << 0
                                    << QByteArray(".bpp = 3,\n    .kern_classes = 0,\n    "
                                                  ".bitmap_format = 1");
    QTest::newRow("LVGL binary, 2 bits") << int(LibFormat::LvglBin) << 2 << 0 << QByteArray();
    QTest::newRow("u8g2") << int(LibFormat::U8g2) << 1 << 0 << QByteArray("U8G2_FONT_SECTION");
    QTest::newRow("smooth font") << int(LibFormat::Vlw) << 8 << 0 << QByteArray();
    QTest::newRow("ThingPulse") << int(LibFormat::ThingPulse) << 1 << 0 << QByteArray();
}

// Each format from the dialog: the run writes the file the format names, at the depth
// and compression shown; the estimate is the file's size to the byte; the preview is
// read back from the format's bytes where core has its reader.
void FontLibFormatsTest::everyFormatRunsFromTheDialogAndReadsBack() {
    QFETCH(int, format);
    QFETCH(int, depth);
    QFETCH(int, compression);
    QFETCH(QByteArray, mark);
    const LibFormat chosen = LibFormat(format);
    FormatsFixture ui;
    // "Ag%" gives the three glyphs that the size note, the decoded font and the status line must
    // each count.
    ui.probe().RichEdit1->setPlainText(QStringLiteral("Ag%"));
    FontLibState &state = ui.form().FontLib();
    const QString path = ui.folder.filePath(QLatin1String(kFileNames[format]));
    // FontFilePath returns a reference, so this assignment sets the file the chosen format writes
    // to.
    state.FontFilePath(chosen) = path;
    QString estimate, target, previewNote;
    std::optional<LibSizeNote::FontFileSize> size;
    LibFormatPreview preview;
    int shownDepth = 0;
    // The lambda captures the locals by reference to carry readings out of the dialog. The
    // assertions on them run after Start has closed it.
    ui.MakeFontLib([&](TAutoFontSetup &dialog) {
        dialog.FormatButtons->button(format)->click();
        // A format with a fixed depth disables the box, and its row's depth must then already be
        // the one shown.
        if (dialog.DepthBox->isEnabled())
            Choose(dialog.DepthBox, depth);
        // Rows with compression 0 leave the compression box at whatever the dialog picked.
        if (dialog.CompressBox->isEnabled() && compression != 0)
            Choose(dialog.CompressBox, compression);
        shownDepth = dialog.DepthBox->currentData().toInt();
        target = dialog.Label3->text();
        // The font file's size is worked out in the background. This processes events for up to 20
        // seconds until the note holds a result.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.SizeNote->FontFile().has_value(), 20000);
        size = dialog.SizeNote->FontFile();
        estimate = dialog.SizeNote->text();
        // The preview is asked for before Start, so it reflects what the dialog shows for the
        // chosen format.
        dialog.ShowLinePreview();
        preview = dialog.LinePreviewShown();
        previewNote = dialog.LinePreviewNote->text();
    });
    QCOMPARE(shownDepth, depth);
    QVERIFY2(target.endsWith(path), qPrintable(target));
    const QByteArray file = FileBytes(path);
    QVERIFY2(!file.isEmpty(), qPrintable(path));
    if (!mark.isEmpty())
        QVERIFY2(file.contains(mark), file.left(2000).constData());
    // The estimate text is the failure message, so a refusal shows its reason.
    QVERIFY2(size && size->error.isEmpty(), qPrintable(estimate));
    // The estimate must match the file the run wrote, byte for byte.
    QCOMPARE(size->bytes, qint64(file.size()));
    QCOMPARE(size->glyphs, 3);
    QVERIFY2(estimate.contains(QString::number(file.size())), qPrintable(estimate));

    const FontFileKind kind = FontFileKindOfFormat(chosen);
    QVERIFY2(!preview.image.isNull(), qPrintable(preview.error));
    // fromFile must be true exactly where core has a reader for this kind of font file.
    QCOMPARE(preview.fromFile, HasFontFileReader(kind));
    QVERIFY(preview.missing.empty());
    QVERIFY2(!previewNote.isEmpty(), "the preview says what it shows");
    // Where a reader exists, the written bytes must decode back to three glyphs. Coverage levels
    // other than 0 and 255 are grey, and they must appear at depths above 1 and never at 1 bit.
    if (HasFontFileReader(kind)) {
        const DisplayFont font = DecodeFontFile(kind, path, file);
        QCOMPARE(int(font.glyphs.size()), 3);
        bool grey = false;
        for (const DisplayGlyph &glyph : font.glyphs)
            for (const uint8_t level : glyph.coverage)
                grey = grey || (level != 0 && level != 255);
        QCOMPARE(grey, depth > 1);
    }
    // The window's status line reports the three glyphs once the run is over.
    QVERIFY2(ui.probe().StatusPanel[1]->text().contains(QStringLiteral("3")),
             qPrintable(ui.probe().StatusPanel[1]->text()));
}

// Depths and compressions follow the format: only what the run accepts is offered, and
// a fixed one says why.
void FontLibFormatsTest::depthsAndCompressionsTheRunRefusesAreNotOffered() {
    FormatsFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("Ag"));
    // The options' depth is 2, and the BIN case expects it shown with the box disabled.
    ui.probe().Options.KernoBpp = 2;
    FontLibState &state = ui.form().FontLib();
    // Every format from GfxFont to the last gets a file in the folder before the dialog opens.
    for (int format = int(LibFormat::GfxFont); format <= int(kLastLibFormat); ++format)
        state.FontFilePath(LibFormat(format)) =
            ui.folder.filePath(QLatin1String(kFileNames[format]));
    const int none = int(LvglCompression::None), rle = int(LvglCompression::Rle),
              prefilter = int(LvglCompression::RlePrefilter);
    // For each case: the depth to choose; whether the depth box must be enabled; the enabled
    // depths and compressions in list order; the depth the box and Depth() must show; and whether
    // the compression box must be enabled.
    const struct {
        LibFormat format;
        int depth; // chosen when the box is enabled
        bool depthChosen;
        QList<int> depths;
        int shownDepth;
        QList<int> compressions;
        bool compressionChosen;
    } cases[] = {
        {LibFormat::Bin, 1, false, {1, 2, 4, 8}, 2, {none}, false},
        {LibFormat::GfxFont, 1, false, {1}, 1, {none}, false},
        {LibFormat::Bdf, 1, false, {1}, 1, {none}, false},
        {LibFormat::U8g2, 1, false, {1}, 1, {none}, false},
        {LibFormat::ThingPulse, 1, false, {1}, 1, {none}, false},
        {LibFormat::Vlw, 8, false, {8}, 8, {none}, false},
        {LibFormat::LvglC, 1, true, {1, 2, 3, 4, 8}, 1, {none}, false},
        {LibFormat::LvglC, 8, true, {1, 2, 3, 4, 8}, 8, {none}, false},
        {LibFormat::LvglBin, 2, true, {1, 2, 3, 4, 8}, 2, {none, rle, prefilter}, true},
        {LibFormat::LvglBin, 3, true, {1, 2, 3, 4, 8}, 3, {rle, prefilter}, true},
        {LibFormat::LvglC, 4, true, {1, 2, 3, 4, 8}, 4, {none, rle, prefilter}, true},
    };
    // All cases run in one open dialog, so each case also checks that switching from the previous
    // format leaves no stale depth or compression behind.
    ui.MakeFontLib(
        [&](TAutoFontSetup &dialog) {
            for (const auto &c : cases) {
                const QString name =
                    QStringLiteral("format %1 at %2").arg(int(c.format)).arg(c.depth);
                dialog.FormatButtons->button(int(c.format))->click();
                // Checked before choosing, since Choose itself fails on a disabled box.
                QVERIFY2(dialog.DepthBox->isEnabled() == c.depthChosen, qPrintable(name));
                if (c.depthChosen)
                    Choose(dialog.DepthBox, c.depth);
                QCOMPARE(Offered(dialog.DepthBox), c.depths);
                QCOMPARE(dialog.DepthBox->currentData().toInt(), c.shownDepth);
                // Depth(), the value the dialog hands on, must agree with the box.
                QCOMPARE(dialog.Depth(), c.shownDepth);
                QCOMPARE(Offered(dialog.CompressBox), c.compressions);
                QVERIFY2(dialog.CompressBox->isEnabled() == c.compressionChosen, qPrintable(name));
                // Compression() must be one of the offered codes even where the box is disabled.
                QVERIFY2(c.compressions.contains(int(dialog.Compression())), qPrintable(name));
                // A fixed choice says why.
                if (!c.depthChosen || !c.compressionChosen)
                    QVERIFY2(!dialog.DepthNote->text().isEmpty(), qPrintable(name));
                // What the window's run asks for is what the dialog shows.
                LibRequest request;
                // FillFormatChoice writes the dialog's choice into a LibRequest. The request must
                // carry the shown depth, light hinting above 1 bit and mono hinting at 1 bit.
                dialog.FillFormatChoice(request);
                QCOMPARE(request.bpp, c.shownDepth);
                QCOMPARE(request.hinting, c.shownDepth > 1 ? Hinting::Light : Hinting::Mono);
                QVERIFY(c.compressions.contains(int(request.lvglCompression)));
            }
            // At 3 bits LVGL takes a code: "none" chosen at 4 bits becomes the prefilter.
            dialog.FormatButtons->button(int(LibFormat::LvglC))->click();
            Choose(dialog.DepthBox, 4);
            Choose(dialog.CompressBox, none);
            // Trace: at 4 bits None is chosen; at 3 bits both Compression() and the box show the
            // prefilter; at 2 bits Compression() is None again.
            Choose(dialog.DepthBox, 3);
            QCOMPARE(dialog.Compression(), LvglCompression::RlePrefilter);
            QCOMPARE(dialog.CompressBox->currentData().toInt(), prefilter);
            Choose(dialog.DepthBox, 2);
            QCOMPARE(dialog.Compression(), LvglCompression::None);
        },
        false);
}

// A display-library format, its file, depth and compression come back at the next
// start; with TXT, BIN, GFXfont or BDF the settings file has none of their keys.
void FontLibFormatsTest::displayFormatIsRememberedAndOtherRunsLeaveTheSettingsAsTheyWere() {
    QString lvglPath;
    QByteArray saved;
    {
        // This first window lives only in the enclosing block, so it is destroyed before the
        // second window starts from its saved settings.
        FormatsFixture ui;
        ui.probe().RichEdit1->setPlainText(QStringLiteral("Ag"));
        lvglPath = ui.folder.filePath(QStringLiteral("kept.bin"));
        ui.form().FontLib().FontFilePath(LibFormat::LvglBin) = lvglPath;
        ui.form().FontLib().GfxFontFile = ui.folder.filePath(QStringLiteral("font.h"));
        const QString plain = ui.folder.filePath(QStringLiteral("plain.ini"));
        const QString kept = ui.folder.filePath(QStringLiteral("kept.ini"));
        ui.MakeFontLib(
            [&](TAutoFontSetup &dialog) {
                dialog.FormatButtons->button(int(LibFormat::LvglBin))->click();
                Choose(dialog.DepthBox, 4);
                Choose(dialog.CompressBox, int(LvglCompression::Rle));
                // Saved while the dialog is still open. The checks on kept.ini show the dialog's
                // choice is already in Options at this point.
                SaveSettings(kept, ui.probe().Options);
                dialog.FormatButtons->button(int(LibFormat::GfxFont))->click();
                // The same Options, saved after switching to GfxFont, must hold no LibFont key at
                // all.
                SaveSettings(plain, ui.probe().Options);
            },
            false);
        // The dialog was cancelled, so both files come only from the two explicit saves.
        QVERIFY2(!FileBytes(plain).contains("LibFont"), FileBytes(plain).constData());
        saved = FileBytes(kept);
    }
    // Each of format, depth, compression and the LVGL binary file must be its own key line.
    QVERIFY2(saved.contains("LibFontFormat=5\n") && saved.contains("LibFontBpp=4\n") &&
                 saved.contains("LibFontCompress=1\n") &&
                 saved.contains("LibFontFile=" + lvglPath.toUtf8() + "\n"),
             saved.constData());
    // A second window starts from those bytes, and its dialog must open on the same format, depth,
    // compression and file.
    FormatsFixture again(saved);
    again.probe().RichEdit1->setPlainText(QStringLiteral("Ag"));
    // These starting values differ from the expected ones, so the checks fail if the lambda never
    // ran.
    LibFormat format = LibFormat::Bin;
    int depth = 0;
    LvglCompression compression = LvglCompression::None;
    QString target;
    again.MakeFontLib(
        [&](TAutoFontSetup &dialog) {
            format = dialog.Format();
            depth = dialog.Depth();
            compression = dialog.Compression();
            target = dialog.Label3->text();
        },
        false);
    QCOMPARE(format, LibFormat::LvglBin);
    QCOMPARE(depth, 4);
    QCOMPARE(compression, LvglCompression::Rle);
    QVERIFY2(target.endsWith(lvglPath), qPrintable(target));
}

// A BIN run from the window holds the depth the options set for the horizontal format.
void FontLibFormatsTest::recordsFromTheWindowTakeTheOptionsDepth() {
    FormatsFixture ui;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AB"));
    ui.probe().Options.KernoFormat = 0;
    // The options' depth of 4 is what the BIN records must take.
    ui.probe().Options.KernoBpp = 4;
    QString note, estimate;
    ui.MakeFontLib([&](TAutoFontSetup &dialog) {
        dialog.FormatButtons->button(int(LibFormat::Bin))->click();
        // A 16 x 16 cell.
        dialog.UpDown1->SetPosition(16);
        dialog.UpDown2->SetPosition(16);
        note = dialog.DepthNote->text();
        // Waits, processing events for up to 20 seconds, until the size note has its estimate.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.SizeNote->Estimated(), 20000);
        estimate = dialog.SizeNote->text();
    });
    QVERIFY2(note.contains(QStringLiteral("(now 4)")), qPrintable(note));
    // Two records of 16 rows of 16 four-bit pixels, as the estimate said.
    QCOMPARE(FileBytes(ui.form().FontLib().BinFile).size(), 2 * 16 * 8);
    // Worked: 16 four-bit pixels are 8 bytes a row; 16 rows make 128 bytes a record, and 2 records
    // make 256.
    QVERIFY2(estimate.startsWith(QStringLiteral("Estimate for 2 records: 256 bytes raw")),
             qPrintable(estimate));
}

QTEST_MAIN(FontLibFormatsTest)
#include "font_lib_formats_test.moc"
