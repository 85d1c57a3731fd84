// Start-up and closing, the language switch, and the one error handler.
#include "ui_fixture.h"

#include "kerno_application.h"
#include "option_dialog.h"
#include "texts/web_address.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

// LifecycleTest is the QObject that QTest::qExec drives. Its private slots are the tests it runs.
// The public slot openAddress is the target the help test registers with QDesktopServices in place
// of a real browser.
class LifecycleTest : public QObject {
    Q_OBJECT
  public slots:
    // Stands in for the browser: records the addresses the window asks to open.
    void openAddress(const QUrl &url) { opened.append(url.toString()); }

  private slots:
    void firstShowingSetsCaptionAndPanels();
    void languageSwitchChangesEveryWindowButKeepsCaption();
    void settingsAreWrittenAtClose();
    void escapedExceptionIsShownAndTheProgramGoesOn();
    void helpMenuOpensItsAddresses();

  private:
    // Filled by openAddress in the order the window asks for addresses. The help test clears it
    // first, so the comparison sees only that test's requests.
    QStringList opened;
    void helpWithoutABrowserGivesTheAddress();
};

// A fresh UiFixture gives a window straight after its first showing. The caption carries the full
// version and VersionText only the version part.
void LifecycleTest::firstShowingSetsCaptionAndPanels() {
    UiFixture ui;
    QCOMPARE(ui.form().windowTitle(), QStringLiteral("Runeplot V3.92"));
    QCOMPARE(ui.probe().VersionText, QStringLiteral("V3.92"));
    // The font line and the status text at least as wide as the layout's; wider as the bar is.
    QVERIFY(ui.probe().StatusPanel[0]->width() >= 205);
    QVERIFY(ui.probe().StatusPanel[1]->width() >= 385);
    QCOMPARE(ui.probe().StatusPanel[2]->width(), 50);
    // English is current at start and the selector holds exactly two languages. The switch test
    // below uses index 0 for the other language and 1 for English.
    QCOMPARE(ui.probe().LanguageSel->currentText(), QStringLiteral("English"));
    QCOMPARE(ui.probe().LanguageSel->count(), 2);
    QCOMPARE(ui.probe().TBItem7->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(ui.probe().ExportButton->toolTip(), QStringLiteral("Set export filename"));
}

// MakeFontItem is triggered first so that the status panel and the zoom text hold texts the
// program wrote itself. The test then checks which of those follow a language switch and which
// stay.
void LifecycleTest::languageSwitchChangesEveryWindowButKeepsCaption() {
    UiFixture ui;
    ui.probe().MakeFontItem->trigger();
    const QString status = ui.probe().StatusPanel[1]->text();
    const QString zoomText = ui.probe().Edit5->text();
    QCOMPARE(zoomText, QStringLiteral("Zoom7x"));
    const QString input = ui.probe().ComboBox1->currentText();

    // setCurrentIndex alone does not emit QComboBox::activated, which Qt sends only for a user's
    // choice. The test emits it by hand so that the window's language handler runs as if the user
    // had picked the entry.
    ui.probe().LanguageSel->setCurrentIndex(0);
    emit ui.probe().LanguageSel->activated(0);
    QCOMPARE(ui.probe().FileMenu->title(), QStringLiteral("文件(&F)"));
    QCOMPARE(ui.probe().MakeFontItem->text(), QStringLiteral("生成字模"));
    QCOMPARE(ui.probe().SpeedButton2->toolTip(), QStringLiteral("图形上移"));
    QCOMPARE(ui.probe().TabSet1->tabText(1), QStringLiteral("字符输入"));
    QCOMPARE(ui.probe().Button1->text(), QStringLiteral("置零"));
    QCOMPARE(ui.windows->Form2.windowTitle(), QStringLiteral("预览"));
    QCOMPARE(ui.windows->Option2.windowTitle(), QStringLiteral("参数设置"));
    // The form's font family changes with the language too, not only the texts.
    QCOMPARE(ui.form().font().family(), QStringLiteral("宋体"));
    // Texts the program put there itself stay until it sets them again.
    QCOMPARE(ui.form().windowTitle(), QStringLiteral("Runeplot V3.92"));
    QCOMPARE(ui.probe().StatusPanel[1]->text(), status);
    // The zoom text says the same zoom in the new language at once; the input stays.
    QCOMPARE(ui.probe().Edit5->text(), QStringLiteral("放大7倍"));
    QCOMPARE(ui.probe().ComboBox1->currentText(), input);
    // Fetched texts follow from their next use on.
    ui.probe().TrackBar1->setValue(ui.probe().TrackBar1->value() + 1);
    QCOMPARE(ui.probe().Edit5->text(), QStringLiteral("放大6倍"));

    // Going back to index 1 restores the English menu titles and the English caption of the
    // preview window.
    ui.probe().LanguageSel->setCurrentIndex(1);
    emit ui.probe().LanguageSel->activated(1);
    QCOMPARE(ui.probe().FileMenu->title(), QStringLiteral("&File"));
    QCOMPARE(ui.windows->Form2.windowTitle(), QStringLiteral("Preview"));
}

// The fixture takes an INI text as the starting settings file. Closing through ExitItem must write
// the changed zoom, the counted-up array name and keys that the starting text never had.
void LifecycleTest::settingsAreWrittenAtClose() {
    UiFixture ui("[Option]\nNameOfKerno=unsigned char code Cell041\n[Bmp]\nGZoom=9\n");
    ui.probe().TrackBar1->setValue(14); // zoom 10
    // With NewSource set, making font data reads the number at the end of the array name and
    // counts it up. Here 041 becomes 042, and that new value is what gets written.
    ui.probe().Output.NewSource = true;
    ui.probe().MakeFontItem->trigger(); // advances the counter to 042
    ui.probe().ExitItem->trigger();
    QVERIFY(!ui.form().isVisible());
    // After the exit the form is hidden and the working picture is released, so WorkBmp tests
    // false.
    QVERIFY(!ui.probe().WorkBmp);
    // The file is read back from the path the fixture gave the window as its settings file, in the
    // same INI format.
    const QSettings written(ui.settingsPath, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Bmp/GZoom")).toInt(), 10);
    QCOMPARE(written.value(QStringLiteral("Option/NameOfKerno")).toString(),
             QStringLiteral("unsigned char code Cell042"));
    // Font size and the Form and CheckWidth keys were not in the starting text. Their presence
    // shows that closing writes the full set, not only the keys that changed.
    QCOMPARE(written.value(QStringLiteral("Font/Size")).toInt(), 11);
    QVERIFY(written.contains(QStringLiteral("Form/Left")));
    QVERIFY(written.contains(QStringLiteral("Option/CheckWidth")));
}

// The make step converts the counter after the array name to a number. With "abc" the conversion
// throws, and the exception must reach the program's error handler, which shows it in a message
// box.
void LifecycleTest::escapedExceptionIsShownAndTheProgramGoesOn() {
    // A counter that is not a number fails the conversion with the library's text.
    UiFixture ui("[Option]\nNameOfKerno=unsigned char code Bmpabc\n");
    ui.probe().Output.NewSource = true;
    QString shown;
    // The answer is armed before the click because the message box opens during the click. The
    // box's text ends up in shown.
    AnswerNextMessageBox(&shown);
    QTest::mouseClick(ui.probe().MakeFontPageButton, Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("'abc' is not a valid integer value"));
    // The failed make writes nothing to the pane, yet the status panel still has a text.
    QVERIFY(ui.probe().RichEdit2->toPlainText().isEmpty());
    QVERIFY(!ui.probe().StatusPanel[1]->text().isEmpty());
    // The window goes on answering.
    ui.probe().Output.NameOfKerno = QStringLiteral("unsigned char code Bmp001");
    QTest::mouseClick(ui.probe().MakeFontPageButton, Qt::LeftButton);
    QVERIFY(!ui.probe().RichEdit2->toPlainText().isEmpty());
}

// The https and mailto handlers route both help menu addresses to openAddress, in the order the
// items are triggered.
void LifecycleTest::helpMenuOpensItsAddresses() {
    UiFixture ui;
    opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openAddress");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openAddress");
    ui.probe().WebsiteItem->trigger();
    ui.probe().FeedbackItem->trigger();
    // The handlers are unset before QCOMPARE. A failing comparison returns from the test at once
    // and would otherwise leave them pointing at this object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    // The website address is built from kWebHost with a trailing slash. The feedback item opens a
    // mailto address.
    const QStringList expected{QStringLiteral("https://") + QLatin1String(kWebHost) + '/',
                               QStringLiteral("mailto:feedback@runeplot.example")};
    QCOMPARE(opened, expected);
}

void LifecycleTest::helpWithoutABrowserGivesTheAddress() {
    // The offscreen platform opens no browser, as a machine without one.
    UiFixture ui;
    QString text;
    AnswerNextMessageBox(&text);
    ui.form().HelpClick();
    QVERIFY(text.startsWith(QStringLiteral("No browser could be opened. The address is: ")));
    QVERIFY(text.endsWith(QString::fromLatin1(kHelpUrl)));
}

int main(int argc, char **argv) {
    // The program's own application class is created instead of a plain QApplication. The tests
    // then run with whatever it sets up, among it the error handler the exception test depends on.
    KernoApplication app(argc, argv);
    LifecycleTest test;
    // argc and argv are passed on so that QtTest's command-line options, such as naming single
    // test functions, apply.
    return QTest::qExec(&test, argc, argv);
}

#include "lifecycle_test.moc"
