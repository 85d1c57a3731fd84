// Picture files, the clipboard and the watch on a file edited elsewhere,
// through the main window's real commands.
#include "ui_fixture.h"

#include "base/core_error.h"
#include "file_watch.h"
#include "kerno_application.h"
#include "option_dialog.h"
#include "support/file_bytes.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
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
#include <cstdio>
#include <functional>

namespace {

// A 24-bit BMP of the size: white, with a red and a dark blue pixel (both ink).
QString WriteColourBmp(const QString &path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(width - 1, height - 1, qRgb(0, 0, 128));
    if (!image.save(path, "BMP"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Gives the file a modification time `seconds` from now, so that whole-second
// stamps differ however fast the test runs.
void Touch(const QString &path, int seconds) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                          QFileDevice::FileModificationTime))
        qFatal("cannot stamp %s", qPrintable(path));
}

// Chooses `path` in the next file dialog.
void AnswerNextFileDialog(const QString &path) {
    QTimer::singleShot(0, [path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept checks the name
    });
}

// Runs the event loop until `done` holds or the watch has ticked `ticks` more
// times; true when `done` holds. Counting ticks rather than milliseconds keeps
// the test exact on a loaded machine.
bool WithinTicks(TForm1Probe probe, int ticks, const std::function<bool()> &done) {
    // Connected after the watch itself, so a counted tick has been handled.
    QSignalSpy spy(probe.Timer1, &QTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    while (!done() && spy.count() < ticks && clock.elapsed() < 60000)
        QTest::qWait(10);
    return done();
}

// Lets the watch tick `ticks` more times.
void WaitTicks(TForm1Probe probe, int ticks) {
    WithinTicks(probe, ticks, [] { return false; });
}

QStringList RecentMenuTexts(TForm1 &form) {
    QStringList texts;
    for (QAction *action : form.FileWatch().RecentActions)
        texts << action->text();
    return texts;
}

// Answers every message box until stopped, counting them.
struct MessageBoxCounter {
    MessageBoxCounter() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList texts;
};

} // namespace

class FilesTest : public QObject {
    Q_OBJECT
  private slots:
    void openKeepsColourOnlyForTheColourFormat_data();
    void openKeepsColourOnlyForTheColourFormat();
    void recentListDropsItsOldestOfNine();
    void failedLoadChangesNothing();
    void watchReloadsAfterWriteAndAfterRename();
    void watchShowsAHalfWrittenFileOnce();
    void watchTriesAHalfWrittenFileAgainBeforeSayingSo();
    void clipboardCopyAndPaste();
    void saveWritesTheBmpInItsForm();
    void pngOpensAndSaves();
    void aDroppedFileOpensAsFileOpen();
    void errorsOfFilesInTheProgramsLanguage();
};

void FilesTest::openKeepsColourOnlyForTheColourFormat_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("monochrome");
    QTest::newRow("monochrome LCD") << 0 << true;
    QTest::newRow("NES 4 colours") << 4 << false;
    QTest::newRow("GBA Mode4") << 6 << false;
}

void FilesTest::openKeepsColourOnlyForTheColourFormat() {
    QFETCH(int, format);
    QFETCH(bool, monochrome);
    UiFixture ui;
    ui.probe().Options.KernoFormat = format;
    const QString path = WriteColourBmp(ui.folder.filePath("glyph.bmp"), 10, 7);
    const QString counterBefore = ui.probe().Output.NameOfKerno;
    AnswerNextFileDialog(path);
    ui.probe().TBItem5->trigger();

    // The colour formats convert through the indexed form; the colours stay.
    QCOMPARE(ui.picture().Form() == PictureForm::Monochrome, monochrome);
    QCOMPARE(ui.picture().Width(), 10);
    QCOMPARE(ui.picture().Height(), 7);
    QCOMPARE(ui.picture().GetPixel(0, 0), monochrome ? 0 : 0xFF0000);
    QCOMPARE(ui.probe().Output.SourceName, path);
    QCOMPARE(ui.probe().Options.MRU.value(0), path);
    QVERIFY(!ui.probe().RichEdit2->toPlainText().isEmpty());
    // A new source: the array name takes the next number.
    QVERIFY(ui.probe().Output.NameOfKerno != counterBefore);
}

void FilesTest::recentListDropsItsOldestOfNine() {
    QByteArray ini = "[AllList]\n";
    for (int i = 1; i <= 9; ++i)
        ini += "MRU" + QByteArray::number(i) + "=/old/picture" + QByteArray::number(i) + ".bmp\n";
    UiFixture ui(ini);
    QCOMPARE(ui.probe().Options.MRU.size(), 9);
    ui.form().RebuildRecentFileMenu();
    QCOMPARE(RecentMenuTexts(ui.form()).value(0), QStringLiteral("&1 /old/picture1.bmp"));

    const QString path = WriteColourBmp(ui.folder.filePath("new.bmp"), 4, 4);
    ui.form().TBMRUList1Click(path);
    const QStringList mru = ui.probe().Options.MRU;
    QCOMPARE(mru.size(), 9);
    QCOMPARE(mru.first(), path);
    QCOMPARE(mru.last(), QStringLiteral("/old/picture8.bmp"));
    const QStringList menu = RecentMenuTexts(ui.form());
    QCOMPARE(menu.size(), 9);
    QCOMPARE(menu.first(), QStringLiteral("&1 ") + path);
    QCOMPARE(menu.last(), QStringLiteral("&9 /old/picture8.bmp"));
    // The entries sit between the File menu's two separators.
    const QList<QAction *> actions = ui.probe().FileMenu->actions();
    const qsizetype first = actions.indexOf(ui.probe().MruSeparator) + 1;
    QCOMPARE(actions.value(first)->text(), menu.first());
    QVERIFY(actions.value(first + 9)->isSeparator());

    // Choosing an entry from the menu opens it and moves it to the top.
    ui.form().TBMRUList1Click(WriteColourBmp(ui.folder.filePath("other.bmp"), 4, 4));
    ui.form().FileWatch().RecentActions.value(1)->trigger();
    QCOMPARE(ui.probe().Options.MRU.first(), path);
    QCOMPARE(ui.probe().Output.SourceName, path);

    // Written back at closing.
    const QStringList last = ui.probe().Options.MRU;
    ui.form().close();
    QCOMPARE(LoadSettings(ui.settingsPath).MRU, last);
}

void FilesTest::failedLoadChangesNothing() {
    UiFixture ui;
    const QString good = WriteColourBmp(ui.folder.filePath("good.bmp"), 6, 3);
    ui.form().TBMRUList1Click(good);
    const QString document = ui.probe().RichEdit2->toPlainText();

    const QString gone = ui.folder.filePath("gone.bmp");
    const QString junk = ui.folder.filePath("junk.png");
    QVERIFY(WriteFileBytes(junk, "no picture in here\n"));
    const QString cut = ui.folder.filePath("cut.bmp");
    QVERIFY(WriteFileBytes(cut, QByteArray("BM\x36\x01", 4)));
    ui.probe().Options.MRU.prepend(gone);
    const QStringList mru = ui.probe().Options.MRU;
    for (const QString &bad : {gone, junk, cut}) {
        QVERIFY_THROWS_EXCEPTION(CoreError, ui.form().TBMRUList1Click(bad));
        QCOMPARE(ui.picture().Width(), 6);
        QCOMPARE(ui.probe().Output.SourceName, good);
        QCOMPARE(ui.probe().Options.MRU, mru); // the missing file's entry stays
        QCOMPARE(ui.probe().RichEdit2->toPlainText(), document);
    }
}

void FilesTest::watchReloadsAfterWriteAndAfterRename() {
    UiFixture ui;
    const QString path = WriteColourBmp(ui.folder.filePath("edited.bmp"), 8, 8);
    ui.form().TBMRUList1Click(path);
    // The first tick sees a stamp it has not seen yet and loads once more.
    QVERIFY(WithinTicks(ui.probe(), 2,
                        [&] { return ui.form().FileWatch().LastFileAge == FileAge(path); }));
    const QString name = ui.probe().Output.NameOfKerno;

    WriteColourBmp(path, 12, 5);
    Touch(path, 10);
    QVERIFY(WithinTicks(ui.probe(), 2, [&] { return ui.picture().Width() == 12; }));
    QVERIFY(ui.probe().RichEdit2->toPlainText().contains(QStringLiteral("12")));
    // A reload is no new source: the array keeps its name.
    QCOMPARE(ui.probe().Output.NameOfKerno, name);

    // Saved as a new file renamed over the old one.
    const QString temporary = WriteColourBmp(ui.folder.filePath("edited.tmp"), 7, 9);
    Touch(temporary, 20);
    QCOMPARE(std::rename(qPrintable(temporary), qPrintable(path)), 0);
    QVERIFY(WithinTicks(ui.probe(), 2, [&] { return ui.picture().Width() == 7; }));

    // Cleared: changes are ignored; checked again: the next change is seen.
    ui.probe().Option2->CheckFileChange->setChecked(false);
    WriteColourBmp(path, 3, 3);
    Touch(path, 30);
    WaitTicks(ui.probe(), 2);
    QCOMPARE(ui.picture().Width(), 7);
    ui.probe().Option2->CheckFileChange->setChecked(true);
    QVERIFY(WithinTicks(ui.probe(), 2, [&] { return ui.picture().Width() == 3; }));
}

void FilesTest::watchShowsAHalfWrittenFileOnce() {
    UiFixture ui;
    const QString path = WriteColourBmp(ui.folder.filePath("busy.bmp"), 8, 8);
    ui.form().TBMRUList1Click(path);
    QVERIFY(WithinTicks(ui.probe(), 2,
                        [&] { return ui.form().FileWatch().LastFileAge == FileAge(path); }));

    QVERIFY(WriteFileBytes(path, QByteArray("BM\x36\x01", 4))); // cut off inside the header
    Touch(path, 10);
    MessageBoxCounter boxes;
    WaitTicks(ui.probe(), 3);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.first().contains(path));
    QCOMPARE(ui.picture().Width(), 8);

    // Finished later: loaded at the next change of the stamp.
    WriteColourBmp(path, 5, 5);
    Touch(path, 20);
    QVERIFY(WithinTicks(ui.probe(), 2, [&] { return ui.picture().Width() == 5; }));
    QCOMPARE(boxes.texts.size(), 1);
}

void FilesTest::watchTriesAHalfWrittenFileAgainBeforeSayingSo() {
    UiFixture ui;
    ui.probe().Timer1->stop(); // the ticks are given by hand
    const QString path = WriteColourBmp(ui.folder.filePath("slow.bmp"), 8, 8);
    ui.form().TBMRUList1Click(path);
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(30);
    const auto stampFile = [&] {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    };
    // caught while the other program writes
    QVERIFY(WriteFileBytes(path, QByteArray("BM\x36\x01", 4)));
    stampFile();
    MessageBoxCounter boxes;
    ui.form().Timer1Timer();
    QTest::qWait(50);
    QCOMPARE(boxes.texts.size(), 0);
    QCOMPARE(ui.picture().Width(), 8);
    // Finished within the same second: the next tick loads it, and nothing was said.
    WriteColourBmp(path, 5, 5);
    stampFile();
    ui.form().Timer1Timer();
    QCOMPARE(ui.picture().Width(), 5);
    QTest::qWait(50);
    QCOMPARE(boxes.texts.size(), 0);
}

void FilesTest::clipboardCopyAndPaste() {
    UiFixture ui;
    QClipboard *clipboard = QApplication::clipboard();
    ui.SetPicture(0, 5);
    clipboard->clear();
    ui.probe().TBItem11->trigger();
    QVERIFY(!clipboard->mimeData() || !clipboard->mimeData()->hasImage());

    ui.SetPicture(9, 4, {{2, 1}});
    ui.probe().TBItem11->trigger();
    QCOMPARE(clipboard->image().size(), QSize(9, 4));
    QCOMPARE(clipboard->image().pixelColor(2, 1), QColor(Qt::black));

    clipboard->setText(QStringLiteral("only text"));
    const QString document = ui.probe().RichEdit2->toPlainText();
    ui.probe().TBItem12->trigger();
    QCOMPARE(ui.picture().Width(), 9);
    QVERIFY(ui.probe().Output.SourceName.isEmpty());
    QCOMPARE(ui.probe().RichEdit2->toPlainText(), document);

    QImage pasted(5, 3, QImage::Format_RGB32);
    pasted.fill(qRgb(250, 250, 200));
    pasted.setPixel(4, 2, qRgb(0, 90, 0));
    clipboard->setImage(pasted);
    ui.probe().TBItem12->trigger();
    QCOMPARE(int(ui.picture().Form()), int(PictureForm::Monochrome));
    QCOMPARE(ui.picture().GetPixel(4, 2), 0);
    QCOMPARE(ui.picture().GetPixel(0, 0), 0xFFFFFF);
    QCOMPARE(ui.probe().Output.SourceName, QStringLiteral("From the Clipboard."));
    QVERIFY(!ui.probe().RichEdit2->toPlainText().isEmpty());
}

void FilesTest::saveWritesTheBmpInItsForm() {
    UiFixture ui;
    ui.SetPicture(10, 3, {{9, 2}});
    const QString path = ui.folder.filePath("saved"); // the dialog adds ".bmp"
    AnswerNextFileDialog(path);
    ui.probe().TBItem6->trigger();
    const QImage saved(path + QStringLiteral(".bmp"));
    QCOMPARE(saved.size(), QSize(10, 3));
    QCOMPARE(saved.depth(), 1);
    QCOMPARE(saved.pixelColor(9, 2), QColor(Qt::black));
    QVERIFY(ui.probe().Output.SourceName.isEmpty());
    QVERIFY(ui.probe().Options.MRU.isEmpty());
}

// The program's own application object, so that an error escaping a timer
// tick is shown by its handler as in the program.
void FilesTest::pngOpensAndSaves() {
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

void FilesTest::aDroppedFileOpensAsFileOpen() {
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

void FilesTest::errorsOfFilesInTheProgramsLanguage() {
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

int main(int argc, char **argv) {
    KernoApplication app(argc, argv);
    FilesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "files_test.moc"
