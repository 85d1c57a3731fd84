// What the window does beyond its first form: undo and redo, strokes, picture
// files of common formats, dropped files, zooming by wheel and fit, the
// splitter, the shortcuts, the status panels and the feedback on an empty
// picture.
#include "ui_fixture.h"

#include "elided_label.h"
#include "font_lib_dialog.h"
#include "font_lib_state.h"
#include "kerno_application.h"
#include "option_dialog.h"
#include "paint_box.h"
#include "texts/web_address.h"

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
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include <map>

namespace {

// The picture as art: '#' ink, '.' paper, one string per row.
QStringList Art(const WorkPicture &picture) {
    QStringList rows;
    for (int y = 0; y < picture.Height(); ++y) {
        QString row;
        for (int x = 0; x < picture.Width(); ++x)
            row += picture.GetPixel(x, y) == 0 ? u'#' : u'.';
        rows << row;
    }
    return rows;
}

// A 3 x 3 block of ink in a 6 x 4 picture.
const std::initializer_list<QPoint> kBlock = {{1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1},
                                              {3, 1}, {1, 2}, {2, 2}, {3, 2}};

// The point at the middle of a picture pixel on the canvas.
QPoint CanvasPoint(UiFixture &ui, int x, int y) {
    const int zoom = ui.probe().Options.GZoom;
    return QPoint(x * zoom + zoom / 2, y * zoom + zoom / 2);
}

// Closes the next modal dialog with Cancel (Escape).
void RejectNextDialog() {
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

QString WritePng(const QString &path, const QImage &image) {
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A 6 x 4 picture with transparency: clear paper and an opaque dark bar on row 1.
QImage BarWithAlpha() {
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int x = 1; x < 5; ++x)
        image.setPixel(x, 1, qRgba(20, 20, 90, 255));
    return image;
}

void SendWheel(QWidget *target, int notches, Qt::KeyboardModifiers modifiers) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(),
                      QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

class WindowAdditionsTest : public QObject {
    Q_OBJECT
  private slots:
    void everyChangeOfThePictureUndoesAndRedoes_data();
    void everyChangeOfThePictureUndoesAndRedoes();
    void typingIsOneStepAndTheStackIsBounded();
    void aDragPaintsAStrokeThatIsOneStep();
    void pngOpensAndSaves();
    void aDroppedFileOpensAsFileOpen();
    void ctrlWheelZoomsAndTheKeysFollowTheBar_data();
    void ctrlWheelZoomsAndTheKeysFollowTheBar();
    void fitShowsTheWholePicture();
    void splitterGrowsThePaneAndTheWindowFits720p();
    void shortcutsDoNotClash();
    void shortcutsReachTheirCommands();
    void longStatusTextsElideAndShowWhole();
    void makeFontDataOnAnEmptyPictureSaysSo();
    void onlyTheToolbarsMakeFontDataJumpsToTheOutput();
    void doubleClickOnAMoveButtonRepeats();
    void errorsOfFilesInTheProgramsLanguage();
    void longHintsWrap();
    void helpWithoutABrowserGivesTheAddress();
};

// Each row makes one kind of change; undo gives the picture before, redo after.
void WindowAdditionsTest::everyChangeOfThePictureUndoesAndRedoes_data() {
    QTest::addColumn<QString>("change");
    for (const char *change : {"pixel", "tool panel", "outline", "new", "open", "paste", "render",
                               "watch reload", "size edit", "font library run"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void WindowAdditionsTest::everyChangeOfThePictureUndoesAndRedoes() {
    QFETCH(QString, change);
    UiFixture ui;
    ui.SetPicture(6, 4, kBlock);
    ui.form().UndoStack().clear();
    QVERIFY(!ui.probe().UndoItem->isEnabled());
    const QString png = WritePng(ui.folder.filePath("bar.png"), BarWithAlpha());

    if (change == "pixel") {
        QTest::mouseClick(ui.probe().PBox, Qt::LeftButton, {}, CanvasPoint(ui, 3, 2));
    } else if (change == "tool panel") {
        QTest::mouseClick(ui.probe().SpeedButton11, Qt::LeftButton); // invert
    } else if (change == "outline") {
        QTest::mouseClick(ui.probe().OutlineButton, Qt::LeftButton);
    } else if (change == "new") {
        RejectNextDialog(); // "New" opens the options at the size page
        ui.form().NewPicClick();
    } else if (change == "open") {
        ui.form().TBMRUList1Click(png);
    } else if (change == "paste") {
        QApplication::clipboard()->setImage(BarWithAlpha());
        ui.form().TBItem12Click();
    } else if (change == "render") {
        ui.probe().ComboBox1->setEditText(QStringLiteral("W"));
    } else if (change == "watch reload") {
        ui.form().TBMRUList1Click(png);
        ui.form().UndoStack().clear();
        ui.SetPicture(6, 4, kBlock);
        ui.form().FileWatch().LastFileAge = 0; // as if the file had changed
        ui.form().Timer1Timer();
    } else if (change == "size edit") {
        ui.probe().AutoFontsize->click(); // the sizes become editable
        ui.SetPicture(6, 4, kBlock);
        ui.form().UndoStack().clear();
        ui.probe().Edit6->setText(QStringLiteral("9"));
    } else if (change == "font library run") {
        // The dialog's samples and the run's cells: one step (Cancel leaves none).
        ui.probe().RichEdit1->setPlainText(QStringLiteral("AB"));
        ui.form().FontLib().BinFile = ui.folder.filePath(QStringLiteral("Font.dat"));
        QTimer::singleShot(0, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        ui.form().Button5Click();
    }

    const WorkPicture changed = ui.picture();
    QVERIFY(Art(changed) != QStringList({".###..", ".###..", ".###..", "......"}));
    QCOMPARE(ui.form().UndoStack().count(), 1);
    QVERIFY(ui.probe().UndoItem->isEnabled());
    QVERIFY(ui.probe().UndoButton->isEnabled());
    ui.probe().UndoItem->trigger();
    QCOMPARE(Art(ui.picture()), QStringList({".###..", ".###..", ".###..", "......"}));
    QVERIFY(ui.probe().RedoItem->isEnabled());
    ui.probe().RedoButton->trigger();
    QCOMPARE(Art(ui.picture()), Art(changed));
    QCOMPARE(ui.picture().Form(), changed.Form());
}

void WindowAdditionsTest::typingIsOneStepAndTheStackIsBounded() {
    UiFixture ui;
    ui.probe().ComboBox1->setEditText(QString());
    ui.SetPicture(3, 3);
    ui.form().UndoStack().clear();
    for (const char *text : {"A", "AB", "ABC"})
        ui.probe().ComboBox1->setEditText(QString::fromLatin1(text));
    QCOMPARE(ui.form().UndoStack().count(), 1);
    ui.form().UndoStack().undo();
    QCOMPARE(ui.picture().Width(), 3);

    ui.form().UndoStack().clear();
    for (int i = 0; i < 150; ++i)
        QTest::mouseClick(ui.probe().PBox, Qt::LeftButton, {}, CanvasPoint(ui, 1, 1));
    QCOMPARE(ui.form().UndoStack().count(), 100);
}

void WindowAdditionsTest::aDragPaintsAStrokeThatIsOneStep() {
    UiFixture ui; // zoom 7
    ui.SetPicture(8, 3, {{6, 1}});
    ui.form().UndoStack().clear();
    PaintBox *canvas = ui.probe().PBox;
    // From paper: the stroke inks, even over the black pixel it crosses, and
    // leaves no gaps however fast the mouse moves.
    QTest::mousePress(canvas, Qt::LeftButton, {}, CanvasPoint(ui, 1, 1));
    QTest::mouseMove(canvas, CanvasPoint(ui, 3, 1));
    QTest::mouseMove(canvas, CanvasPoint(ui, 7, 1));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, CanvasPoint(ui, 7, 1));
    QCOMPARE(Art(ui.picture()), QStringList({"........", ".#######", "........"}));
    QCOMPARE(ui.form().UndoStack().count(), 1);

    // From ink: the stroke clears; moving without the button paints nothing.
    QTest::mouseMove(canvas, CanvasPoint(ui, 2, 0));
    QTest::mousePress(canvas, Qt::LeftButton, {}, CanvasPoint(ui, 2, 1));
    QTest::mouseMove(canvas, CanvasPoint(ui, 4, 1));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, CanvasPoint(ui, 4, 1));
    QCOMPARE(Art(ui.picture()), QStringList({"........", ".#...###", "........"}));
    QCOMPARE(ui.form().UndoStack().count(), 2);
    ui.form().UndoStack().undo();
    QCOMPARE(Art(ui.picture()), QStringList({"........", ".#######", "........"}));
    ui.form().UndoStack().undo();
    QCOMPARE(Art(ui.picture()), QStringList({"........", "......#.", "........"}));
}

void WindowAdditionsTest::pngOpensAndSaves() {
    UiFixture ui;
    const QString png = WritePng(ui.folder.filePath("bar.png"), BarWithAlpha());
    ui.form().TBMRUList1Click(png);
    QCOMPARE(Art(ui.picture()), QStringList({"......", ".####.", "......", "......"}));
    QCOMPARE(ui.picture().Form(), PictureForm::Monochrome);
    QCOMPARE(ui.probe().Output.SourceName, png);
    QCOMPARE(ui.probe().Options.MRU.value(0), png);
    QVERIFY(!ui.probe().RichEdit2->toPlainText().isEmpty());

    // Saved under a .png name, the file is a PNG of the picture's form.
    const QString saved = ui.folder.filePath("copy.png");
    QTimer::singleShot(0, [saved] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(dialog->nameFilters().contains(QStringLiteral("PNG picture (*.png)")));
        dialog->selectFile(saved);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept checks the name
    });
    ui.form().TBItem6Click();
    QImageReader reader(saved);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage back = reader.read();
    QCOMPARE(back.format(), QImage::Format_Mono);
    QCOMPARE(back.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(back.pixel(0, 1), qRgb(255, 255, 255));
}

void WindowAdditionsTest::aDroppedFileOpensAsFileOpen() {
    UiFixture ui;
    const QString png = WritePng(ui.folder.filePath("dropped.png"), BarWithAlpha());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(png)});
    const QPoint at = ui.form().rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ui.form(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ui.form(), &drop);
    QCOMPARE(ui.picture().Width(), 6);
    QCOMPARE(ui.probe().Output.SourceName, png);
    QCOMPARE(ui.probe().Options.MRU.value(0), png);
    QVERIFY(!ui.probe().RichEdit2->toPlainText().isEmpty());

    // Text is no picture: the drag is refused.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(&ui.form(), &refused);
    QVERIFY(!refused.isAccepted());
}

void WindowAdditionsTest::ctrlWheelZoomsAndTheKeysFollowTheBar_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("notches");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("zoom");
    QTest::newRow("ctrl, up") << 7 << 1 << true << 8;
    QTest::newRow("ctrl, two down") << 7 << -2 << true << 5;
    QTest::newRow("ctrl, past 24") << 23 << 3 << true << 24;
    QTest::newRow("ctrl, past 1") << 2 << -3 << true << 1;
    QTest::newRow("plain wheel scrolls") << 7 << 1 << false << 7;
}

void WindowAdditionsTest::ctrlWheelZoomsAndTheKeysFollowTheBar() {
    QFETCH(int, start);
    QFETCH(int, notches);
    QFETCH(bool, ctrl);
    QFETCH(int, zoom);
    UiFixture ui;
    ui.probe().TrackBar1->setValue(24 - start);
    SendWheel(ui.probe().ScrollBox1->viewport(), notches,
              ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(ui.probe().Options.GZoom, zoom);
    QVERIFY(ui.probe().Edit5->text().contains(QString::number(zoom)));
    // The bar's Up key gives the larger zoom, as its picture shows.
    if (zoom < 24) {
        QTest::keyClick(ui.probe().TrackBar1, Qt::Key_Up);
        QCOMPARE(ui.probe().Options.GZoom, zoom + 1);
    }
}

void WindowAdditionsTest::fitShowsTheWholePicture() {
    UiFixture ui;
    ui.SetPicture(40, 10);
    ui.probe().FitZoomItem->trigger();
    const int zoom = ui.probe().Options.GZoom;
    const QSize room = ui.probe().ScrollBox1->viewport()->size();
    QVERIFY(zoom >= 1);
    QVERIFY(40 * zoom + 8 <= room.width() && 10 * zoom + 8 <= room.height());
    QVERIFY(zoom == 24 || 40 * (zoom + 1) + 8 > room.width() || 10 * (zoom + 1) + 8 > room.height());
}

void WindowAdditionsTest::splitterGrowsThePaneAndTheWindowFits720p() {
    UiFixture ui;
    TForm1 &form = ui.form();
    TForm1Probe probe = ui.probe();
    // As it opens, the window shows the whole tool column and the notebook.
    QTest::qWait(0);
    auto *column = form.findChild<QScrollArea *>(QStringLiteral("ToolColumnScroll"));
    QVERIFY(column);
    QCOMPARE(column->verticalScrollBar()->maximum(), 0);
    QVERIFY(probe.Notebook1->height() >= 176);
    QVERIFY(form.height() <= 690);
    // A 1280 x 720 screen less a title bar and a panel.
    QVERIFY2(form.minimumSizeHint().width() <= 1280 && form.minimumSizeHint().height() <= 660,
             qPrintable(QStringLiteral("%1 x %2")
                            .arg(form.minimumSizeHint().width())
                            .arg(form.minimumSizeHint().height())));
    form.resize(1000, 660);
    QTest::qWait(0);
    const int paneBefore = probe.Notebook1->height();
    const QList<int> sizes = probe.MainSplitter->sizes();
    probe.MainSplitter->setSizes({sizes[0] - 150, sizes[1] + 150});
    QTest::qWait(0);
    QVERIFY2(probe.Notebook1->height() >= paneBefore + 100,
             qPrintable(QStringLiteral("%1 -> %2, splitter %3/%4 -> %5/%6")
                            .arg(paneBefore)
                            .arg(probe.Notebook1->height())
                            .arg(sizes[0])
                            .arg(sizes[1])
                            .arg(probe.MainSplitter->sizes()[0])
                            .arg(probe.MainSplitter->sizes()[1])));
    // Neither side can be squeezed away.
    probe.MainSplitter->setSizes({0, 1000});
    QVERIFY(probe.MainSplitter->sizes()[0] > 0);
}

void WindowAdditionsTest::shortcutsDoNotClash() {
    UiFixture ui;
    // Window-wide: the actions' keys; the canvas's own keys act only where it has the focus.
    std::map<QString, QString> owners;
    for (QAction *action : ui.form().findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            const QString text = key.toString();
            QVERIFY2(!owners.count(text), qPrintable(text + QStringLiteral(": ") + owners[text] +
                                                    QStringLiteral(" and ") +
                                                    action->objectName()));
            owners[text] = action->objectName();
        }
    }
    for (const char *key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "F3", "F4", "F5", "F1", "Ctrl+Q",
                            "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Ctrl+E", "Ctrl+0"})
        QVERIFY2(owners.count(QString::fromLatin1(key)), key);
    for (QShortcut *shortcut : ui.form().findChildren<QShortcut *>()) {
        QCOMPARE(shortcut->context(), Qt::WidgetWithChildrenShortcut);
        QVERIFY(!owners.count(shortcut->key().toString()));
    }
}

void WindowAdditionsTest::shortcutsReachTheirCommands() {
    UiFixture ui;
    ui.SetPicture(4, 2, {{0, 0}});
    ui.form().UndoStack().clear();
    QApplication::clipboard()->clear();
    // Ctrl+C with the canvas focused copies the picture.
    ui.probe().PBox->setFocus();
    QTest::keyClick(ui.probe().PBox, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(4, 2));
    // Ctrl+V pastes a picture, Ctrl+Z takes it back, Ctrl+Shift+Z brings it again.
    QImage other(3, 3, QImage::Format_RGB32);
    other.fill(Qt::black);
    QApplication::clipboard()->setImage(other);
    QTest::keyClick(ui.probe().PBox, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ui.picture().Width(), 3);
    QTest::keyClick(ui.probe().PBox, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ui.picture().Width(), 4);
    QTest::keyClick(ui.probe().PBox, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ui.picture().Width(), 3);
    QTest::keyClick(ui.probe().PBox, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(ui.probe().PBox, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ui.picture().Width(), 3);
    // In the output pane Ctrl+C stays the pane's own: the clipboard gets text.
    ui.probe().RichEdit2->setFocus();
    ui.probe().RichEdit2->selectAll();
    QTest::keyClick(ui.probe().RichEdit2, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->mimeData()->hasText());
    QVERIFY(!QApplication::clipboard()->mimeData()->hasImage());
}

void WindowAdditionsTest::longStatusTextsElideAndShowWhole() {
    UiFixture ui;
    const QString exportPath =
        ui.folder.filePath(QStringLiteral("a-rather-long-folder-name/") +
                           QString(60, u'x') + QStringLiteral(".c"));
    QDir().mkpath(QFileInfo(exportPath).absolutePath());
    ui.probe().Options.FontFileName = exportPath;
    auto *panel = qobject_cast<ElidedLabel *>(ui.probe().StatusPanel[0]);
    QVERIFY(panel);
    const int width = panel->width();
    ui.form().DoToFile();
    QTest::qWait(0);
    QVERIFY(panel->text().endsWith(QStringLiteral(".c.")));
    QVERIFY(panel->IsElided());
    QCOMPARE(panel->toolTip(), panel->text());
    QCOMPARE(panel->width(), width); // the panel keeps its width whatever its text
    QVERIFY(width >= 205);
    // A wider window gives the font line and the status text the room, in proportion.
    const int statusWidth = ui.probe().StatusPanel[1]->width();
    ui.form().resize(ui.form().width() + 300, ui.form().height());
    QTest::qWait(0);
    QVERIFY(panel->width() >= width + 80);
    QVERIFY(ui.probe().StatusPanel[1]->width() >= statusWidth + 160);
    QCOMPARE(ui.probe().StatusPanel[2]->width(), 50);
}

void WindowAdditionsTest::makeFontDataOnAnEmptyPictureSaysSo() {
    UiFixture ui;
    ui.probe().ComboBox1->setEditText(QString());
    QCOMPARE(ui.picture().Width(), 0);
    ui.probe().MakeFontItem->trigger();
    QCOMPARE(ui.probe().StatusPanel[1]->text(),
             QStringLiteral("The picture is empty: there is no font data to make."));
    QVERIFY(ui.probe().RichEdit2->toPlainText().isEmpty());
}

void WindowAdditionsTest::onlyTheToolbarsMakeFontDataJumpsToTheOutput() {
    UiFixture ui;
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 1);
    QTest::mouseClick(ui.probe().MakeFontPageButton, Qt::LeftButton);
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 1);
    QVERIFY(!ui.probe().RichEdit2->toPlainText().isEmpty());
    ui.probe().MakeFontButton->trigger();
    QCOMPARE(ui.probe().Notebook1->currentIndex(), 0);
    QCOMPARE(ui.probe().TabSet1->currentIndex(), 0);
}

void WindowAdditionsTest::doubleClickOnAMoveButtonRepeats() {
    UiFixture ui;
    // The second press of a double click comes as a double-click event.
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui.probe().SpeedButton2, &press);
    QCOMPARE(ui.probe().RepeatDir, uint8_t(2)); // "Move top"
    QVERIFY(ui.probe().Timer2->isActive());
    QTest::mouseRelease(ui.probe().SpeedButton2, Qt::LeftButton);
    QCOMPARE(ui.probe().RepeatDir, uint8_t(0));
}

void WindowAdditionsTest::errorsOfFilesInTheProgramsLanguage() {
    UiFixture ui;
    const QString message = QStringLiteral("Cannot open \"/x/y.png\": not a picture file");
    QCOMPARE(KernoApplication::LocalizedError(message), message);
    ui.probe().LanguageSel->setCurrentIndex(0); // 简体中文
    emit ui.probe().LanguageSel->activated(0);
    QCOMPARE(KernoApplication::LocalizedError(message),
             QStringLiteral("无法打开 \"/x/y.png\": not a picture file"));
    QCOMPARE(KernoApplication::LocalizedError(QStringLiteral("Cannot save \"a\": full")),
             QStringLiteral("无法保存 \"a\": full"));
    // Qt's own buttons follow the language.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    ui.probe().LanguageSel->setCurrentIndex(1);
    emit ui.probe().LanguageSel->activated(1);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void WindowAdditionsTest::longHintsWrap() {
    const QString shortHint = QStringLiteral("Grid");
    QCOMPARE(KernoApplication::WrappedHint(shortHint), shortHint);
    const QString longHint = QString(30, u'a') + QStringLiteral(" W&H 3 < 4 ") + QString(40, u'b');
    const QString wrapped = KernoApplication::WrappedHint(longHint);
    QVERIFY(Qt::mightBeRichText(wrapped));
    // Shown as typed.
    QVERIFY(wrapped.contains(QStringLiteral("W&amp;H 3 &lt; 4")));
}

void WindowAdditionsTest::helpWithoutABrowserGivesTheAddress() {
    // The offscreen platform opens no browser, as a machine without one.
    UiFixture ui;
    QString text;
    AnswerNextMessageBox(&text);
    ui.form().HelpClick();
    QVERIFY(text.startsWith(QStringLiteral("No browser could be opened. The address is: ")));
    QVERIFY(text.endsWith(QString::fromLatin1(kHelpUrl)));
}

QTEST_MAIN(WindowAdditionsTest)
#include "window_additions_test.moc"
