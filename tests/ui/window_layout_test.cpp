// The window's layout: the splitter gives the pane room and the window fits a
// 720p screen, long status texts elide and show whole, long hints wrap.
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

class WindowLayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void splitterGrowsThePaneAndTheWindowFits720p();
    void longStatusTextsElideAndShowWhole();
    void longHintsWrap();
};

void WindowLayoutTest::splitterGrowsThePaneAndTheWindowFits720p() {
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

void WindowLayoutTest::longStatusTextsElideAndShowWhole() {
    UiFixture ui;
    const QString exportPath = ui.folder.filePath(QStringLiteral("a-rather-long-folder-name/") +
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

void WindowLayoutTest::longHintsWrap() {
    const QString shortHint = QStringLiteral("Grid");
    QCOMPARE(KernoApplication::WrappedHint(shortHint), shortHint);
    const QString longHint = QString(30, u'a') + QStringLiteral(" W&H 3 < 4 ") + QString(40, u'b');
    const QString wrapped = KernoApplication::WrappedHint(longHint);
    QVERIFY(Qt::mightBeRichText(wrapped));
    // Shown as typed.
    QVERIFY(wrapped.contains(QStringLiteral("W&amp;H 3 &lt; 4")));
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
