// Grey levels in the window: the depth on the Format page, the working picture holding
// levels, the tool panel and painting on them, the outline refused, and the way back.
#include "ui_fixture.h"

#include "base/grey_levels.h"
#include "batch/grey_cell.h"
#include "option_dialog.h"
#include "paint_box.h"
#include "picture/grey_picture.h"
#include "raster/coverage_glyph.h"
#include "up_down.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>

namespace {

// The options dialog run from the toolbar, with the format and depth chosen and OK clicked.
void ChooseDepth(UiFixture &ui, int bits, int format = 0) {
    // The toolbar action opens a modal options dialog, and trigger() does not return until that
    // dialog closes. The choices are therefore queued with a zero timer, so they run inside the
    // dialog's own event loop once it is the active modal widget.
    QTimer::singleShot(0, [bits, format] {
        auto *dialog = qobject_cast<TOption2 *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->FormatList->setCurrentIndex(format);
        // findData looks the entry up by its stored bit count, not by its position in the list, so
        // a depth missing for the format gives index -1.
        dialog->DepthBox->setCurrentIndex(dialog->DepthBox->findData(bits));
        dialog->OKButton->click();
    });
    ui.probe().TBItem9->trigger();
}

// The levels of the working picture as rows of hex digits.
QStringList Levels(UiFixture &ui, int bits) {
    // ExportLevels yields one level per pixel, row after row, which is what the y * Width + x
    // index below relies on.
    const std::vector<uint8_t> levels = ExportLevels(ui.picture(), bits);
    QStringList rows;
    for (int y = 0; y < ui.picture().Height(); ++y) {
        QString row;
        // Each level is written as hex with no padding, so 4-bit levels 0..15 take one character
        // per pixel; at 8 bits only levels up to 15 stay one character.
        for (int x = 0; x < ui.picture().Width(); ++x)
            row += QString::number(levels[size_t(y * ui.picture().Width() + x)], 16);
        rows << row;
    }
    return rows;
}

// A 4-bit picture from rows of hex digits.
void SetLevels(UiFixture &ui, const QStringList &rows, int bits = 4) {
    // Every character is read as one hex digit, so only levels 0..15 can be set, even at 8 bits,
    // where "f" is 15 and not full ink.
    std::vector<uint8_t> levels;
    for (const QString &row : rows)
        for (QChar c : row)
            levels.push_back(uint8_t(QString(c).toInt(nullptr, 16)));
    // The width comes from the first row alone, so all rows must be the same length; an empty list
    // would fail on rows[0].
    ImportLevels(ui.picture(), int(rows[0].size()), int(rows.size()), bits, levels);
    // Repaints the canvas so that later grabs and clicks see the new levels.
    ui.form().PBoxPaint();
}

// The centre of picture pixel (x, y) on the zoomed canvas; for example, at zoom 8 pixel (1, 0) is
// at (12, 4).
QPoint CanvasPoint(UiFixture &ui, int x, int y) {
    const int zoom = ui.probe().Options.GZoom;
    return QPoint(x * zoom + zoom / 2, y * zoom + zoom / 2);
}

} // namespace

// Q_OBJECT in a .cpp file needs the generated .moc included at the end, which the last line does.
class GreyLevelsTest : public QObject {
    Q_OBJECT
  private slots:
    void depthIsOfferedForTheHorizontalFormatsOnly_data();
    void depthIsOfferedForTheHorizontalFormatsOnly();
    void depthTurnsThePictureIntoLevelsAsOneStep();
    void canvasAndPreviewShowTheLevelsAsGreys();
    void toolPanelKeepsTheLevels_data();
    void toolPanelKeepsTheLevels();
    void leftPaintsTheChosenLevelRightPaintsPaper();
    void outlineIsRefusedAboveOneBit();
    void backToOneBitReducesAsALoadedPicture();
    void makingFontDataLeavesTheLevelsInTheWindow();
    void loadedGreyPictureBecomesLevels();
    void typedGlyphIsCoverageAtItsDepth_data();
    void typedGlyphIsCoverageAtItsDepth();
    void typedGlyphAtOneBitIsTheRasterisersOwn();
};

// Formats are rows of the dialog's format list by index; only the two horizontal ones, 0 and 1,
// enable the depth box.
void GreyLevelsTest::depthIsOfferedForTheHorizontalFormatsOnly_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("offered");
    QTest::newRow("horizontal") << 0 << true;
    QTest::newRow("horizontal, lsb first") << 1 << true;
    QTest::newRow("vertical") << 2 << false;
    QTest::newRow("vertical, lsb first") << 3 << false;
    QTest::newRow("NES 4 colours") << 4 << false;
    QTest::newRow("NES 16 colours") << 5 << false;
    QTest::newRow("GBA") << 6 << false;
}

void GreyLevelsTest::depthIsOfferedForTheHorizontalFormatsOnly() {
    QFETCH(int, format);
    QFETCH(bool, offered);
    UiFixture ui;
    TOption2 &dialog = ui.windows->Option2;
    Settings settings;
    settings.KernoBpp = 4;
    settings.KernoFormat = format;
    // Fill loads the settings into the dialog, and FormatListChange applies the enable rule for
    // the chosen format.
    dialog.Fill(settings, QSize(8, 8));
    dialog.FormatListChange();
    QCOMPARE(dialog.DepthBox->isEnabled(), offered);
    // The stored depth is shown even when the box is disabled.
    QCOMPARE(dialog.DepthBox->currentText(), QStringLiteral("4 bits (16 greys)"));
    dialog.DepthBox->setCurrentIndex(dialog.DepthBox->findData(8));
    // Confirm writes the box's depth back in every row, so a depth chosen under a vertical format
    // is kept in the settings.
    dialog.Confirm(settings);
    QCOMPARE(settings.KernoBpp, 8);
}

void GreyLevelsTest::depthTurnsThePictureIntoLevelsAsOneStep() {
    UiFixture ui;
    // A 4 x 2 monochrome picture with ink at (1, 0) and (3, 1); as levels, ink becomes the top
    // level 15 and paper becomes 0.
    ui.SetPicture(4, 2, {{1, 0}, {3, 1}});
    ui.form().UndoStack().clear();
    QVERIFY(!ui.probe().LevelRow->isVisible());
    ChooseDepth(ui, 4);
    QCOMPARE(ui.probe().Options.KernoBpp, 4);
    QVERIFY(HoldsLevels(ui.picture(), 4));
    QCOMPARE(Levels(ui, 4), QStringList({"0f00", "000f"}));
    // The chooser shows the depth's range, starting at full ink.
    QVERIFY(ui.probe().LevelRow->isVisible());
    QCOMPARE(ui.probe().LevelBox->maximum(), 15);
    QCOMPARE(ui.probe().LevelBox->value(), 15);
    // The change of depth and the conversion make a single undo entry, so one undo returns to the
    // monochrome picture.
    QCOMPARE(ui.form().UndoStack().count(), 1);
    ui.probe().UndoItem->trigger();
    QCOMPARE(ui.picture().Form(), PictureForm::Monochrome);
    // Text drawn from the input box comes as levels too.
    ui.probe().ComboBox1->setEditText(QStringLiteral("A"));
    QVERIFY(HoldsLevels(ui.picture(), 4));
    QVERIFY(Levels(ui, 4).join(QString()).contains(u'f'));
}

void GreyLevelsTest::canvasAndPreviewShowTheLevelsAsGreys() {
    UiFixture ui;
    ChooseDepth(ui, 2);
    SetLevels(ui, {"0123"}, 2);
    // The grid is turned off so grid lines cannot tint the sampled pixel centres.
    ui.probe().CheckGrid->setChecked(false);
    const QImage canvas = ui.probe().PBox->grab().toImage();
    const QImage preview = ui.probe().PDemo->grab().toImage();
    // Two-bit levels 0..3 map linearly from white to black, 255 - 85 x level: 255, 170, 85, 0.
    const int greys[] = {255, 170, 85, 0};
    for (int level = 0; level < 4; ++level) {
        const QPoint at = CanvasPoint(ui, level, 0);
        // grab() returns an image at the device pixel ratio, so the logical canvas point is scaled
        // to reach the same pixel.
        QCOMPARE(qGray(canvas.pixel(at * canvas.devicePixelRatio())), greys[level]);
        // The preview shows one image pixel per picture pixel, so levels are read at (level, 0).
        QCOMPARE(qGray(preview.pixel(level, 0)), greys[level]);
    }
}

void GreyLevelsTest::toolPanelKeepsTheLevels_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("levels");
    // "Push" checked, the 4 x 3 picture below.
    QTest::newRow("move right pushes") << "SpeedButton4" << QStringList{"00000", "00590", "00000"};
    QTest::newRow("move top") << "SpeedButton2" << QStringList{"0590", "0000", "0000"};
    QTest::newRow("turn clockwise") << "SpeedButton5" << QStringList{"000", "050", "090", "000"};
    QTest::newRow("flip left to right") << "SpeedButton14" << QStringList{"0000", "0950", "0000"};
    QTest::newRow("top left") << "LeftUpButton" << QStringList{"5900", "0000", "0000"};
    QTest::newRow("bottom right") << "RightDownButton" << QStringList{"0000", "0000", "0059"};
    QTest::newRow("compress") << "SpeedButton7" << QStringList{"59"};
    // Inversion reflects each level within 0..15: 0 becomes f, 5 becomes a, 9 becomes 6.
    QTest::newRow("invert") << "SpeedButton11" << QStringList{"ffff", "fa6f", "ffff"};
}

void GreyLevelsTest::toolPanelKeepsTheLevels() {
    QFETCH(QString, button);
    QFETCH(QStringList, levels);
    UiFixture ui;
    ChooseDepth(ui, 4);
    SetLevels(ui, {"0000", "0590", "0000"});
    ui.form().UndoStack().clear();
    // CheckBox1 is the "Push" option that the data rows assume; with it, moving right widens the
    // picture rather than dropping the edge column.
    ui.probe().CheckBox1->setChecked(true);
    QTest::mouseClick(ui.form().findChild<QToolButton *>(button), Qt::LeftButton);
    QVERIFY(HoldsLevels(ui.picture(), 4));
    QCOMPARE(Levels(ui, 4), levels);
    // Each button is one undo entry, whatever it does to the size.
    QCOMPARE(ui.form().UndoStack().count(), 1);
}

void GreyLevelsTest::leftPaintsTheChosenLevelRightPaintsPaper() {
    UiFixture ui;
    ChooseDepth(ui, 4);
    SetLevels(ui, {"0000", "0ff0"});
    ui.form().UndoStack().clear();
    // Level 6 is the ink for left clicks; a right click paints paper, level 0.
    ui.probe().LevelBox->setValue(6);
    QTest::mouseClick(ui.probe().PBox, Qt::LeftButton, {}, CanvasPoint(ui, 0, 0));
    // A left click over an existing level 15 replaces it with the chosen level and does not toggle
    // it.
    QTest::mouseClick(ui.probe().PBox, Qt::LeftButton, {}, CanvasPoint(ui, 1, 1));
    QTest::mouseClick(ui.probe().PBox, Qt::RightButton, {}, CanvasPoint(ui, 2, 1));
    QCOMPARE(Levels(ui, 4), QStringList({"6000", "0600"}));
    // Each single click is its own undo entry.
    QCOMPARE(ui.form().UndoStack().count(), 3);
    // A stroke paints its level all along.
    QTest::mousePress(ui.probe().PBox, Qt::LeftButton, {}, CanvasPoint(ui, 0, 1));
    // A move with the left button held between press and release drags the stroke across row 1,
    // over both the f pixel and the paper.
    QMouseEvent move(QEvent::MouseMove, QPointF(CanvasPoint(ui, 3, 1)), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui.probe().PBox, &move);
    QTest::mouseRelease(ui.probe().PBox, Qt::LeftButton, {}, CanvasPoint(ui, 3, 1));
    QCOMPARE(Levels(ui, 4), QStringList({"6000", "6666"}));
    // The whole stroke, from press to release, adds exactly one undo entry.
    QCOMPARE(ui.form().UndoStack().count(), 4);
}

void GreyLevelsTest::outlineIsRefusedAboveOneBit() {
    UiFixture ui;
    ChooseDepth(ui, 8);
    SetLevels(ui, {"000", "0f0", "000"}, 8);
    ui.form().UndoStack().clear();
    QString shown;
    // The next message box is answered automatically, and its text is captured in `shown`.
    AnswerNextMessageBox(&shown);
    QTest::mouseClick(ui.probe().OutlineButton, Qt::LeftButton);
    QVERIFY2(shown.contains(QStringLiteral("1-bit")), qPrintable(shown));
    QCOMPARE(Levels(ui, 8), QStringList({"000", "0f0", "000"}));
    // The refused outline leaves both the levels and the undo stack untouched.
    QCOMPARE(ui.form().UndoStack().count(), 0);
}

// Level 8 of 15 is darker than mid-grey, level 7 lighter: ink and paper as when loaded.
void GreyLevelsTest::backToOneBitReducesAsALoadedPicture() {
    UiFixture ui;
    ChooseDepth(ui, 4);
    SetLevels(ui, {"078f"});
    ChooseDepth(ui, 1);
    QCOMPARE(ui.picture().Form(), PictureForm::Monochrome);
    // "078f": levels 0 and 7 become paper and 8 and f become ink, giving "..##".
    QCOMPARE(Art(ui.picture()), QStringList({"..##"}));
    QVERIFY(!ui.probe().LevelRow->isVisible());
    // A vertical format leaves the depth stored but the picture at 1 bit.
    ChooseDepth(ui, 4);
    // The second run picks format 2, which is vertical, with depth 4.
    ChooseDepth(ui, 4, 2);
    QCOMPARE(ui.probe().Options.KernoBpp, 4);
    QCOMPARE(ui.picture().Form(), PictureForm::Monochrome);
}

void GreyLevelsTest::makingFontDataLeavesTheLevelsInTheWindow() {
    UiFixture ui;
    ChooseDepth(ui, 4);
    SetLevels(ui, {"0123", "4567"});
    ui.probe().MakeFontItem->trigger();
    QVERIFY(!ui.probe().RichEdit2->toPlainText().isEmpty());
    // Making font data reads the picture but leaves its levels unchanged.
    QCOMPARE(Levels(ui, 4), QStringList({"0123", "4567"}));
}

void GreyLevelsTest::loadedGreyPictureBecomesLevels() {
    UiFixture ui;
    ChooseDepth(ui, 4);
    QImage grey(3, 1, QImage::Format_RGB32);
    grey.setPixel(0, 0, qRgb(255, 255, 255));
    grey.setPixel(1, 0, qRgb(136, 136, 136)); // darkness 119: level round(119 x 15 / 255) = 7
    grey.setPixel(2, 0, qRgb(0, 0, 0));
    ui.form().LoadPictureFile(WritePng(ui.folder.filePath(QStringLiteral("g.png")), grey));
    QVERIFY(HoldsLevels(ui.picture(), 4));
    QCOMPARE(Levels(ui, 4), QStringList({"07f"}));
}

// The window's picture of `text` as levels, and what core's coverage glyph of the same
// character, font and size gives quantised: a cell of `settings`' size with the glyph's
// pen where the rasteriser puts it.
std::vector<uint8_t> CoverageLevels(char32_t code, const RenderSettings &settings, QSize cell,
                                    int bits) {
    // The reference glyph uses light hinting, the same glyph at the same pen that the window is
    // expected to draw at levels.
    CoverageGlyphRenderer renderer(settings.font, Hinting::Light);
    std::vector<uint8_t> levels =
        PlaceCoverage(renderer.Render(code), RenderPen(settings), cell.width(), cell.height());
    for (uint8_t &level : levels)
        level = uint8_t(QuantiseLevel(level, bits));
    return levels;
}

void GreyLevelsTest::typedGlyphIsCoverageAtItsDepth_data() {
    QTest::addColumn<int>("bits");
    for (const int bits : {2, 4, 8})
        QTest::addRow("%d bits", bits) << bits;
}

// Typed text, a depth chosen after it, and a cell typed for it all give the coverage
// glyph's levels, grey edges included, not the 1-bit glyph in levels.
void GreyLevelsTest::typedGlyphIsCoverageAtItsDepth() {
    QFETCH(int, bits);
    UiFixture ui;
    TForm1Probe probe = ui.probe();
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(16);
    // The font is set before the depth is chosen, so the later text edit is what draws at levels.
    probe.RenderFont = font;
    ChooseDepth(ui, bits);
    probe.ComboBox1->setEditText(QStringLiteral("中"));
    RenderSettings settings;
    settings.font = font;
    const QSize size(ui.picture().Width(), ui.picture().Height());
    // The picture takes the text's cell size, which is also the cell that CoverageLevels places
    // into.
    QCOMPARE(size, QSize(TextCellSize(QStringLiteral("中"), settings).width,
                         TextCellSize(QStringLiteral("中"), settings).height));
    QVERIFY(HoldsLevels(ui.picture(), bits));
    const std::vector<uint8_t> want = CoverageLevels(U'中', settings, size, bits);
    QCOMPARE(ExportLevels(ui.picture(), bits), want);
    // At least one level lies strictly between paper and full ink, so the picture holds grey edges
    // and not only 1-bit ink.
    QVERIFY(std::any_of(want.begin(), want.end(),
                        [bits](uint8_t l) { return l > 0 && l < MaxLevel(bits); }));

    // Drawn at 1 bit first, then the depth chosen: drawn again, not converted.
    ChooseDepth(ui, 1);
    // Changing the text and changing it back forces the glyph to be drawn again at 1 bit.
    probe.ComboBox1->setEditText(QStringLiteral("中 "));
    probe.ComboBox1->setEditText(QStringLiteral("中"));
    QCOMPARE(ui.picture().Form(), PictureForm::Monochrome);
    ChooseDepth(ui, bits);
    // Choosing the depth afterwards gives exactly the coverage levels, so the glyph is drawn again
    // and not converted from the 1-bit picture.
    QCOMPARE(ExportLevels(ui.picture(), bits), want);

    // A typed cell draws the glyph again in it.
    QTest::mouseClick(probe.AutoFontsize, Qt::LeftButton);
    probe.Edit6->setFocus();
    probe.Edit6->selectAll();
    QTest::keyClicks(probe.Edit6, QStringLiteral("24"));
    QTest::keyClick(probe.Edit6, Qt::Key_Return);
    QCOMPARE(ui.picture().Width(), 24);
    QCOMPARE(ExportLevels(ui.picture(), bits),
             CoverageLevels(U'中', settings, QSize(24, size.height()), bits));
}

// At 1 bit the window draws exactly what the rasteriser does, as it always has; back
// from levels too.
void GreyLevelsTest::typedGlyphAtOneBitIsTheRasterisersOwn() {
    UiFixture ui;
    TForm1Probe probe = ui.probe();
    RenderSettings settings;
    settings.font = probe.RenderFont;
    // The expected picture is the rasteriser's own 1-bit output of the same text in the window's
    // font.
    WorkPicture want;
    want.ToMonochrome();
    RenderText(QStringLiteral("中A"), settings, want);
    probe.ComboBox1->setEditText(QStringLiteral("中A"));
    QCOMPARE(ui.picture().Form(), PictureForm::Monochrome);
    // The images are compared pixel for pixel, both before the trip through 4-bit levels and after
    // it.
    QCOMPARE(ui.picture().Image(), want.Image());
    ChooseDepth(ui, 4);
    QVERIFY(HoldsLevels(ui.picture(), 4));
    ChooseDepth(ui, 1);
    QCOMPARE(ui.picture().Form(), PictureForm::Monochrome);
    QCOMPARE(ui.picture().Image(), want.Image());
}

QTEST_MAIN(GreyLevelsTest)
#include "grey_levels_test.moc"
