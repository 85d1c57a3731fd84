// A new user's walk through the window: undo over New and Decode, undo that
// puts back what the document is made from, the one source a document names,
// the news of a document made out of sight, the picture dialogs, the texts of
// both languages, the heading targets and the window's place on a small screen.
#include "ui_fixture.h"

#include "kerno_application.h"
#include "option_dialog.h"
#include "paint_box.h"
#include "up_down.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QUndoStack>

namespace {

const QString kSourceNote = QStringLiteral("; Source file / text :");

// The source line of the document "Make font data" makes now.
QString SourceLine(UiFixture &ui) {
    ui.probe().MakeFontItem->trigger();
    for (const QString &line : ui.form().DocumentLines())
        if (line.startsWith(kSourceNote))
            return line.mid(kSourceNote.size());
    return QStringLiteral("(no source line)");
}

QString WriteBarPng(const QString &path) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 1; x < 5; ++x)
        image.setPixel(x, 1, qRgb(0, 0, 0));
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Runs `answer` on the next modal dialog once it is up.
template <typename Dialog, typename Answer> void AnswerNext(Answer answer) {
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("no modal dialog");
        answer(dialog);
    });
}

void SwitchLanguage(UiFixture &ui, int index) {
    ui.probe().LanguageSel->setCurrentIndex(index);
    emit ui.probe().LanguageSel->activated(index);
}

} // namespace

class WindowWalkTest : public QObject {
    Q_OBJECT
  private slots:
    void newIsOneStepToTheSizeChosen();
    void decodeIsOneStep();
    void undoPutsBackTheSourceAndTheSizeFields();
    void aDocumentNamesOneSource();
    void makingOutOfSightSaysWhatWasMadeAndWhere();
    void copyAndPasteAreUnderEditAsWell();
    void openStartsOnPicturesAndSaveProposesTheSource();
    void chineseFileErrorsAndFiltersAndViewTexts();
    void aHeadingTargetSetsTheHeading();
    void theWindowFitsItsScreen();
};

void WindowWalkTest::newIsOneStepToTheSizeChosen() {
    UiFixture ui;
    ui.SetPicture(6, 4, {{1, 1}});
    const QStringList before = Art(ui.picture());
    ui.form().UndoStack().clear();
    AnswerNext<TOption2>([](TOption2 *options) {
        options->WidthEdit->setValue(5);
        options->HeightEdit->setValue(3);
        options->accept();
    });
    ui.form().NewPicClick();
    QCOMPARE(Art(ui.picture()), QStringList({".....", ".....", "....."}));
    QCOMPARE(ui.form().UndoStack().count(), 1);
    ui.probe().UndoItem->trigger();
    QCOMPARE(Art(ui.picture()), before); // not the 0 x 0 picture between
    QVERIFY(!ui.probe().UndoItem->isEnabled());
    ui.probe().RedoItem->trigger();
    QCOMPARE(ui.picture().Width(), 5);
}

void WindowWalkTest::decodeIsOneStep() {
    UiFixture ui;
    ui.SetPicture(8, 2, {{0, 0}, {7, 1}});
    ui.probe().MakeFontItem->trigger();
    QApplication::clipboard()->setText(ui.form().DocumentLines().join(u'\n'));
    ui.SetPicture(3, 3, {{1, 1}});
    ui.form().UndoStack().clear();
    ui.form().DecodeClick();
    QCOMPARE(Art(ui.picture()), QStringList({"#.......", ".......#"}));
    QCOMPARE(ui.form().UndoStack().count(), 1);
    ui.probe().UndoItem->trigger();
    QCOMPARE(Art(ui.picture()), QStringList({"...", ".#.", "..."}));
    ui.probe().RedoItem->trigger();
    QCOMPARE(Art(ui.picture()), QStringList({"#.......", ".......#"}));
    // The decoded picture names no file: the next document quotes nothing.
    QCOMPARE(SourceLine(ui), QString());
}

void WindowWalkTest::undoPutsBackTheSourceAndTheSizeFields() {
    UiFixture ui;
    TForm1 &form = ui.form();
    TForm1Probe probe = ui.probe();
    probe.ComboBox1->setEditText(QStringLiteral("A"));
    const int widthOfA = probe.AutoFontWidth->Position();
    const QStringList artOfA = Art(ui.picture());
    QVERIFY(widthOfA > 0);
    const QString png = WriteBarPng(ui.folder.filePath(QStringLiteral("bar.png")));
    form.TBMRUList1Click(png);
    probe.ComboBox1->setEditText(QStringLiteral("W")); // a new glyph: source is the box again
    QCOMPARE(SourceLine(ui), QStringLiteral("W"));

    probe.UndoItem->trigger(); // back to the file
    QCOMPARE(Art(ui.picture()), QStringList({"......", ".####.", "......", "......"}));
    QCOMPARE(probe.Output.SourceName, png);
    QCOMPARE(probe.ComboBox1->currentText(), QStringLiteral("A"));
    QCOMPARE(SourceLine(ui), png);

    probe.UndoItem->trigger(); // back to the glyph A, its size fields with it
    QCOMPARE(Art(ui.picture()), artOfA);
    QVERIFY(probe.Output.SourceName.isEmpty());
    QCOMPARE(probe.AutoFontWidth->Position(), widthOfA);
    QCOMPARE(SourceLine(ui), QStringLiteral("A"));

    probe.RedoItem->trigger();
    probe.RedoItem->trigger();
    QCOMPARE(probe.ComboBox1->currentText(), QStringLiteral("W"));
    QCOMPARE(SourceLine(ui), QStringLiteral("W"));
    // Putting the state back made no step of its own.
    QCOMPARE(form.UndoStack().index(), form.UndoStack().count());
}

void WindowWalkTest::aDocumentNamesOneSource() {
    UiFixture ui;
    TForm1 &form = ui.form();
    TForm1Probe probe = ui.probe();
    probe.ComboBox1->setEditText(QStringLiteral("中"));
    QCOMPARE(SourceLine(ui), QStringLiteral("中"));
    const QString png = WriteBarPng(ui.folder.filePath(QStringLiteral("ring.png")));
    form.TBMRUList1Click(png);
    QCOMPARE(SourceLine(ui), png); // not the path with 中 glued on
    QApplication::clipboard()->setImage(QImage(png));
    form.TBItem12Click();
    QCOMPARE(SourceLine(ui), QStringLiteral("From the Clipboard."));
    AnswerNext<TOption2>([](TOption2 *options) {
        options->WidthEdit->setValue(4);
        options->HeightEdit->setValue(4);
        options->accept();
    });
    form.NewPicClick();
    QTest::mouseClick(probe.PBox, Qt::LeftButton, {}, QPoint(1, 1)); // a drawn picture
    QCOMPARE(SourceLine(ui), QString());
}

void WindowWalkTest::makingOutOfSightSaysWhatWasMadeAndWhere() {
    UiFixture ui;
    TForm1Probe probe = ui.probe();
    ui.SetPicture(16, 16, {{3, 3}});
    QCOMPARE(probe.Notebook1->currentIndex(), 1);
    probe.MakeFontItem->trigger(); // F5
    QCOMPARE(probe.Notebook1->currentIndex(), 1);
    QCOMPARE(probe.StatusPanel[1]->text(),
             QStringLiteral("Bmp001: 32 bytes, on \"One font data output\" "
                            "(click that tab to see it)"));
    QVERIFY(probe.StatusPanel[1]->toolTip().contains(QStringLiteral("/32Byte")));
    // With the page in front, the status is the format and size, as always.
    probe.MakeFontButton->trigger();
    QCOMPARE(probe.StatusPanel[1]->text(), probe.Output.StatusText);
}

void WindowWalkTest::copyAndPasteAreUnderEditAsWell() {
    UiFixture ui;
    for (QMenu *menu : {ui.probe().EditMenu, ui.probe().ToolsMenu}) {
        QVERIFY(menu->actions().contains(ui.probe().TBItem4));
        QVERIFY(menu->actions().contains(ui.probe().TBItem13));
    }
    QCOMPARE(ui.probe().TBItem4->shortcut(), QKeySequence(Qt::Key_F3));
    QCOMPARE(ui.probe().TBItem13->shortcut(), QKeySequence(Qt::Key_F4));
}

void WindowWalkTest::openStartsOnPicturesAndSaveProposesTheSource() {
    UiFixture ui;
    QString openFilter;
    AnswerNext<QFileDialog>([&openFilter](QFileDialog *dialog) {
        openFilter = dialog->selectedNameFilter();
        dialog->reject();
    });
    ui.form().TBItem5Click();
    QVERIFY2(openFilter.startsWith(QStringLiteral("Pictures (")), qPrintable(openFilter));
    QVERIFY(openFilter.contains(QStringLiteral("*.png")));

    struct Case {
        const char *file;
        const char *proposed;
        const char *filterPattern;
    };
    const Case cases[] = {{"bar.png", "bar.png", "*.png"},
                          {"shape.bmp", "shape.bmp", "*.bmp"},
                          {"photo.jpg", "photo.png", "*.png"}};
    for (const Case &c : cases) {
        const QString path = ui.folder.filePath(QLatin1String(c.file));
        QVERIFY(QImage(WriteBarPng(ui.folder.filePath(QStringLiteral("bar.png"))))
                    .save(path)); // in the format its name says
        ui.form().TBMRUList1Click(path);
        QString proposed, filter;
        AnswerNext<QFileDialog>([&proposed, &filter](QFileDialog *dialog) {
            proposed = dialog->selectedFiles().value(0);
            filter = dialog->selectedNameFilter();
            dialog->reject();
        });
        ui.form().TBItem6Click();
        QCOMPARE(QFileInfo(proposed).fileName(), QLatin1String(c.proposed));
        QVERIFY2(filter.contains(QLatin1String(c.filterPattern)), qPrintable(filter));
    }
    // A rendered glyph: the name its data is declared with.
    ui.probe().ComboBox1->setEditText(QStringLiteral("A"));
    QString proposed;
    AnswerNext<QFileDialog>([&proposed](QFileDialog *dialog) {
        proposed = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    ui.form().TBItem6Click();
    QVERIFY2(QRegularExpression(QStringLiteral("^Bmp\\d{3}\\.bmp$"))
                 .match(QFileInfo(proposed).fileName())
                 .hasMatch(),
             qPrintable(proposed));
}

void WindowWalkTest::chineseFileErrorsAndFiltersAndViewTexts() {
    UiFixture ui;
    ui.SetPicture(7, 5);
    SwitchLanguage(ui, 0); // 简体中文
    QCOMPARE(KernoApplication::LocalizedError(QStringLiteral(
                 "Cannot open \"/x/a\": b.png\": not a picture file of a known format")),
             QStringLiteral("无法打开 \"/x/a\": b.png\": 不是可识别格式的图片文件"));
    QCOMPARE(KernoApplication::LocalizedError(
                 QStringLiteral("Cannot save \"/x/y.bmp\": the picture is empty")),
             QStringLiteral("无法保存 \"/x/y.bmp\": 图形是空的"));
    // A reason the table does not know stays as the system said it.
    QCOMPARE(KernoApplication::LocalizedError(QStringLiteral("Cannot open \"/x\": odd")),
             QStringLiteral("无法打开 \"/x\": odd"));
    // The zoom text and the size label follow the switch at once.
    QCOMPARE(ui.probe().Label1->text(), QStringLiteral("7X5"));
    const QString zoom = QString::number(ui.probe().Options.GZoom);
    QVERIFY2(ui.probe().Edit5->text().contains(zoom) &&
                 !ui.probe().Edit5->text().startsWith(QStringLiteral("Zoom")),
             qPrintable(ui.probe().Edit5->text()));
    QString openFilter;
    AnswerNext<QFileDialog>([&openFilter](QFileDialog *dialog) {
        openFilter = dialog->selectedNameFilter();
        dialog->reject();
    });
    ui.form().TBItem5Click();
    QVERIFY2(openFilter.startsWith(QStringLiteral("图片 (")), qPrintable(openFilter));
    SwitchLanguage(ui, 1);
    QVERIFY(ui.probe().Edit5->text().startsWith(QStringLiteral("Zoom")));
}

void WindowWalkTest::aHeadingTargetSetsTheHeading() {
    UiFixture ui;
    TOption2 &options = *ui.probe().Option2;
    options.Fill(ui.probe().Options, QSize(8, 8));
    QCOMPARE(options.ArrayNameEdit->text(), QStringLiteral("unsigned char code Bmp001"));
    QCOMPARE(options.HeadingTargetBox->currentIndex(), 0); // 8051, the default
    options.ArrayNameEdit->setText(QStringLiteral("unsigned char code Font042"));
    options.HeadingTargetBox->setCurrentIndex(2);
    emit options.HeadingTargetBox->activated(2); // AVR
    QCOMPARE(options.ArrayNameEdit->text(), QStringLiteral("const PROGMEM unsigned char Font042"));
    options.ArrayNameEdit->setText(QStringLiteral("static const uint8_t Font042"));
    QCOMPARE(options.HeadingTargetBox->currentIndex(), -1); // the user's own words
    options.ArrayNameEdit->setText(QStringLiteral("const unsigned char Font042"));
    QCOMPARE(options.HeadingTargetBox->currentIndex(), 1);
    QCOMPARE(options.HeadingTargetBox->count(), 4);
}

void WindowWalkTest::theWindowFitsItsScreen() {
    // A place stored on a larger screen: the window comes back wholly on this one.
    UiFixture ui(QByteArrayLiteral("[Form]\nTop=700\nLeft=900\n"));
    const QRect room = ui.form().screen()->availableGeometry();
    QVERIFY2(room.contains(ui.form().frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(ui.form().x())
                                                                      .arg(ui.form().y())
                                                                      .arg(ui.form().width())
                                                                      .arg(ui.form().height())));
}

QTEST_MAIN(WindowWalkTest)
#include "window_walk_test.moc"
