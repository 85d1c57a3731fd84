// The tool panel: every button's effect, "Push", the 20 ms repetition.
#include "ui_fixture.h"

#include "paint_box.h"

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
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

namespace {

QList<QPoint> InkPixels(const WorkPicture &picture) {
    QList<QPoint> ink;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.GetPixel(x, y) == 0)
                ink << QPoint(x, y);
    return ink;
}

QList<QPoint> OnePixel(int x, int y) {
    return {QPoint(x, y)};
}

QToolButton *Button(UiFixture &ui, const QString &name) {
    return ui.form().findChild<QToolButton *>(name);
}

} // namespace

class ToolPanelTest : public QObject {
    Q_OBJECT
  private slots:
    void buttonEffect_data();
    void buttonEffect();
    void pushDecidesWhatHappensAtTheEdges_data();
    void pushDecidesWhatHappensAtTheEdges();
    void outlineHollowsASquare();
    void heldMoveRepeatsAfterTwentyTicks();
    void anyMouseButtonStartsTheRepetition();
    void doubleClickOnAMoveButtonRepeats();
};

void ToolPanelTest::buttonEffect_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("ink");
    // One ink pixel at (2, 1) of an 8 x 6 picture, "Push" checked.
    const QSize same(8, 6);
    QTest::newRow("move top") << "SpeedButton2" << same << QList<QPoint>{{2, 0}};
    QTest::newRow("move left") << "SpeedButton3" << same << QList<QPoint>{{1, 1}};
    QTest::newRow("move right pushes") << "SpeedButton4" << QSize(9, 6) << QList<QPoint>{{3, 1}};
    QTest::newRow("move bottom pushes") << "SpeedButton1" << QSize(8, 7) << QList<QPoint>{{2, 2}};
    QTest::newRow("flip top to bottom") << "SpeedButton13" << same << QList<QPoint>{{2, 4}};
    QTest::newRow("flip left to right") << "SpeedButton14" << same << QList<QPoint>{{5, 1}};
    QTest::newRow("turn counter-clockwise")
        << "SpeedButton6" << QSize(6, 8) << QList<QPoint>{{1, 5}};
    QTest::newRow("turn clockwise") << "SpeedButton5" << QSize(6, 8) << QList<QPoint>{{4, 2}};
    QTest::newRow("top left") << "LeftUpButton" << same << QList<QPoint>{{0, 0}};
    QTest::newRow("top right") << "RightUpButton" << same << QList<QPoint>{{7, 0}};
    QTest::newRow("bottom left") << "LeftDownButton" << same << QList<QPoint>{{0, 5}};
    QTest::newRow("bottom right") << "RightDownButton" << same << QList<QPoint>{{7, 5}};
    // L 2, R 5: right by 1; T 1, D 6 - 1 = 5: down by 2.
    QTest::newRow("center") << "CenterButton" << same << QList<QPoint>{{3, 3}};
    QTest::newRow("compress size") << "SpeedButton7" << QSize(1, 1) << QList<QPoint>{{0, 0}};
}

void ToolPanelTest::buttonEffect() {
    QFETCH(QString, button);
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, ink);
    UiFixture ui;
    ui.SetPicture(8, 6, {{2, 1}});
    QTest::mouseClick(Button(ui, button), Qt::LeftButton);
    QCOMPARE(QSize(ui.picture().Width(), ui.picture().Height()), size);
    QCOMPARE(InkPixels(ui.picture()), ink);
    QCOMPARE(ui.picture().Form(), PictureForm::Monochrome);
    // The views follow at once.
    QCOMPARE(ui.probe().PBox->size(), size * ui.probe().Options.GZoom);
}

void ToolPanelTest::pushDecidesWhatHappensAtTheEdges_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("push");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("ink");
    QTest::newRow("right, pushed: wider")
        << "SpeedButton4" << true << QPoint(7, 1) << QSize(9, 6) << QList<QPoint>{{8, 1}};
    QTest::newRow("right, not pushed: lost")
        << "SpeedButton4" << false << QPoint(7, 1) << QSize(8, 6) << QList<QPoint>{};
    QTest::newRow("left at the edge, pushed: stays")
        << "SpeedButton3" << true << QPoint(0, 1) << QSize(8, 6) << QList<QPoint>{{0, 1}};
    QTest::newRow("left at the edge, not pushed: lost")
        << "SpeedButton3" << false << QPoint(0, 1) << QSize(8, 6) << QList<QPoint>{};
    QTest::newRow("top at the edge, pushed: stays")
        << "SpeedButton2" << true << QPoint(3, 0) << QSize(8, 6) << QList<QPoint>{{3, 0}};
    QTest::newRow("bottom, not pushed: same height")
        << "SpeedButton1" << false << QPoint(3, 2) << QSize(8, 6) << QList<QPoint>{{3, 3}};
}

void ToolPanelTest::pushDecidesWhatHappensAtTheEdges() {
    QFETCH(QString, button);
    QFETCH(bool, push);
    QFETCH(QPoint, start);
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, ink);
    UiFixture ui;
    QVERIFY(ui.probe().CheckBox1->isChecked());
    ui.probe().CheckBox1->setChecked(push);
    ui.SetPicture(8, 6, {start});
    QTest::mouseClick(Button(ui, button), Qt::LeftButton);
    QCOMPARE(QSize(ui.picture().Width(), ui.picture().Height()), size);
    QCOMPARE(InkPixels(ui.picture()), ink);
}

void ToolPanelTest::outlineHollowsASquare() {
    UiFixture ui;
    ui.SetPicture(16, 16);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            ui.picture().SetPixel(x, y, 0);
    QTest::mouseClick(Button(ui, QStringLiteral("OutlineButton")), Qt::LeftButton);
    QCOMPARE(InkPixels(ui.picture()).size(), 28); // the ring of an 8 x 8 square
    QCOMPARE(ui.picture().GetPixel(4, 4), 0);
    QCOMPARE(ui.picture().GetPixel(6, 6), 0xFFFFFF);
    QCOMPARE(ui.picture().Width(), 16);

    // The inverting inside leaves the invert button's own effect intact.
    QTest::mouseClick(Button(ui, QStringLiteral("SpeedButton11")), Qt::LeftButton);
    QCOMPARE(InkPixels(ui.picture()).size(), 256 - 28);
}

void ToolPanelTest::heldMoveRepeatsAfterTwentyTicks() {
    UiFixture ui;
    ui.probe().CheckBox1->setChecked(false);
    ui.SetPicture(30, 3, {{2, 1}});
    QToolButton *right = Button(ui, QStringLiteral("SpeedButton4"));
    QTest::mousePress(right, Qt::LeftButton);
    QCOMPARE(ui.probe().RepeatDir, uint8_t(4));
    QVERIFY(ui.probe().Timer2->isActive());
    QCOMPARE(ui.probe().Timer2->interval(), 20);
    for (int tick = 1; tick < 20; ++tick)
        ui.form().Timer2Timer();
    QCOMPARE(InkPixels(ui.picture()), OnePixel(2, 1));
    ui.form().Timer2Timer(); // the 20th tick: the first move
    QCOMPARE(InkPixels(ui.picture()), OnePixel(3, 1));
    ui.form().Timer2Timer(); // then one move on every tick
    ui.form().Timer2Timer();
    QCOMPARE(InkPixels(ui.picture()), OnePixel(5, 1));
    // Releasing stops it; the click the release makes moves once more.
    QTest::mouseRelease(right, Qt::LeftButton);
    QCOMPARE(ui.probe().RepeatDir, uint8_t(0));
    QVERIFY(!ui.probe().Timer2->isActive());
    QCOMPARE(InkPixels(ui.picture()), OnePixel(6, 1));
    ui.form().Timer2Timer();
    QCOMPARE(InkPixels(ui.picture()), OnePixel(6, 1));
}

void ToolPanelTest::anyMouseButtonStartsTheRepetition() {
    UiFixture ui;
    const struct {
        const char *button;
        uint8_t dir;
    } moves[] = {
        {"SpeedButton1", 1}, {"SpeedButton2", 2}, {"SpeedButton3", 3}, {"SpeedButton4", 4}};
    for (const auto &move : moves) {
        QToolButton *button = Button(ui, QString::fromLatin1(move.button));
        QTest::mousePress(button, Qt::RightButton);
        QCOMPARE(ui.probe().RepeatDir, move.dir);
        QCOMPARE(ui.probe().RepeatDelay, uint8_t(20));
        QTest::mouseRelease(button, Qt::RightButton);
        QCOMPARE(ui.probe().RepeatDir, uint8_t(0));
    }
}

void ToolPanelTest::doubleClickOnAMoveButtonRepeats() {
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

QTEST_MAIN(ToolPanelTest)
#include "tool_panel_test.moc"
