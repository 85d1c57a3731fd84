// Start-up and closing, the language switch, and the one error handler.
#include "ui_fixture.h"

#include "kerno_application.h"
#include "option_dialog.h"
#include "texts/web_address.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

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
    QStringList opened;
};

void LifecycleTest::firstShowingSetsCaptionAndPanels() {
    UiFixture ui;
    QCOMPARE(ui.form().windowTitle(), QStringLiteral("Runeplot V3.92"));
    QCOMPARE(ui.form().VersionText, QStringLiteral("V3.92"));
    // The font line and the status text at least as wide as the layout's; wider as the bar is.
    QVERIFY(ui.form().StatusPanel[0]->width() >= 205);
    QVERIFY(ui.form().StatusPanel[1]->width() >= 385);
    QCOMPARE(ui.form().StatusPanel[2]->width(), 50);
    QCOMPARE(ui.form().LanguageSel->currentText(), QStringLiteral("English"));
    QCOMPARE(ui.form().LanguageSel->count(), 2);
    QCOMPARE(ui.form().TBItem7->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(ui.form().ExportButton->toolTip(), QStringLiteral("Set export filename"));
}

void LifecycleTest::languageSwitchChangesEveryWindowButKeepsCaption() {
    UiFixture ui;
    ui.form().MakeFontItem->trigger();
    const QString status = ui.form().StatusPanel[1]->text();
    const QString zoomText = ui.form().Edit5->text();
    QCOMPARE(zoomText, QStringLiteral("Zoom7x"));
    const QString input = ui.form().ComboBox1->currentText();

    ui.form().LanguageSel->setCurrentIndex(0);
    emit ui.form().LanguageSel->activated(0);
    QCOMPARE(ui.form().FileMenu->title(), QStringLiteral("文件(&F)"));
    QCOMPARE(ui.form().MakeFontItem->text(), QStringLiteral("生成字模"));
    QCOMPARE(ui.form().SpeedButton2->toolTip(), QStringLiteral("图形上移"));
    QCOMPARE(ui.form().TabSet1->tabText(1), QStringLiteral("字符输入"));
    QCOMPARE(ui.form().Button1->text(), QStringLiteral("置零"));
    QCOMPARE(ui.windows->Form2.windowTitle(), QStringLiteral("预览"));
    QCOMPARE(ui.windows->Option2.windowTitle(), QStringLiteral("参数设置"));
    QCOMPARE(ui.form().font().family(), QStringLiteral("宋体"));
    // Texts the program put there itself stay until it sets them again.
    QCOMPARE(ui.form().windowTitle(), QStringLiteral("Runeplot V3.92"));
    QCOMPARE(ui.form().StatusPanel[1]->text(), status);
    // The zoom text says the same zoom in the new language at once; the input stays.
    QCOMPARE(ui.form().Edit5->text(), QStringLiteral("放大7倍"));
    QCOMPARE(ui.form().ComboBox1->currentText(), input);
    // Fetched texts follow from their next use on.
    ui.form().TrackBar1->setValue(ui.form().TrackBar1->value() + 1);
    QCOMPARE(ui.form().Edit5->text(), QStringLiteral("放大6倍"));

    ui.form().LanguageSel->setCurrentIndex(1);
    emit ui.form().LanguageSel->activated(1);
    QCOMPARE(ui.form().FileMenu->title(), QStringLiteral("&File"));
    QCOMPARE(ui.windows->Form2.windowTitle(), QStringLiteral("Preview"));
}

void LifecycleTest::settingsAreWrittenAtClose() {
    UiFixture ui("[Option]\nNameOfKerno=unsigned char code Cell041\n[Bmp]\nGZoom=9\n");
    ui.form().TrackBar1->setValue(14); // zoom 10
    ui.form().Output.NewSource = true;
    ui.form().MakeFontItem->trigger(); // advances the counter to 042
    ui.form().ExitItem->trigger();
    QVERIFY(!ui.form().isVisible());
    QVERIFY(!ui.form().WorkBmp);
    const QSettings written(ui.settingsPath, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Bmp/GZoom")).toInt(), 10);
    QCOMPARE(written.value(QStringLiteral("Option/NameOfKerno")).toString(),
             QStringLiteral("unsigned char code Cell042"));
    QCOMPARE(written.value(QStringLiteral("Font/Size")).toInt(), 11);
    QVERIFY(written.contains(QStringLiteral("Form/Left")));
    QVERIFY(written.contains(QStringLiteral("Option/CheckWidth")));
}

void LifecycleTest::escapedExceptionIsShownAndTheProgramGoesOn() {
    // A counter that is not a number fails the conversion with the library's text.
    UiFixture ui("[Option]\nNameOfKerno=unsigned char code Bmpabc\n");
    ui.form().Output.NewSource = true;
    QString shown;
    AnswerNextMessageBox(&shown);
    QTest::mouseClick(ui.form().MakeFontPageButton, Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("'abc' is not a valid integer value"));
    QVERIFY(ui.form().RichEdit2->toPlainText().isEmpty());
    QVERIFY(!ui.form().StatusPanel[1]->text().isEmpty());
    // The window goes on answering.
    ui.form().Output.NameOfKerno = QStringLiteral("unsigned char code Bmp001");
    QTest::mouseClick(ui.form().MakeFontPageButton, Qt::LeftButton);
    QVERIFY(!ui.form().RichEdit2->toPlainText().isEmpty());
}

void LifecycleTest::helpMenuOpensItsAddresses() {
    UiFixture ui;
    opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openAddress");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openAddress");
    ui.form().WebsiteItem->trigger();
    ui.form().FeedbackItem->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    const QStringList expected{QStringLiteral("https://") + QLatin1String(kWebHost) + '/',
                               QStringLiteral("mailto:feedback@runeplot.example")};
    QCOMPARE(opened, expected);
}

int main(int argc, char **argv) {
    KernoApplication app(argc, argv);
    LifecycleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "lifecycle_test.moc"
