// The canvas: zoom and track bar, grid, pixel editing, coordinates, preview window.
#include "ui_fixture.h"

#include "paint_box.h"
#include "preview_window.h"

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

namespace {

void SendWheel(QWidget *target, int notches, Qt::KeyboardModifiers modifiers) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(),
                      QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

class CanvasTest : public QObject {
    Q_OBJECT
  private slots:
    void storedZoomMapsOntoTrackBar_data();
    void storedZoomMapsOntoTrackBar();
    void trackBarSetsZoomAndText();
    void gridLinesCoverLastColumnAndRowOfEachPixel();
    void noGridAtZoomOne();
    void partlyExposedCanvasDrawsTheSamePixels();
    void leftClickTogglesRightClickDoesNothing();
    void coordinatesUnderTheMouse();
    void previewBoxSizes_data();
    void previewBoxSizes();
    void previewWindowSizingRules();
    void ctrlWheelZoomsAndTheKeysFollowTheBar_data();
    void ctrlWheelZoomsAndTheKeysFollowTheBar();
    void fitShowsTheWholePicture();
};

void CanvasTest::storedZoomMapsOntoTrackBar_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("position");
    QTest::newRow("default") << QByteArray() << 7 << 17;
    QTest::newRow("30 -> 24") << QByteArray("[Bmp]\nGZoom=30\n") << 24 << 0;
    QTest::newRow("0 -> 1") << QByteArray("[Bmp]\nGZoom=0\n") << 1 << 23;
    QTest::newRow("24") << QByteArray("[Bmp]\nGZoom=24\n") << 24 << 0;
}

void CanvasTest::storedZoomMapsOntoTrackBar() {
    QFETCH(QByteArray, stored);
    QFETCH(int, zoom);
    QFETCH(int, position);
    UiFixture ui(stored);
    QCOMPARE(ui.probe().Options.GZoom, zoom);
    QCOMPARE(ui.probe().TrackBar1->value(), position);
    // The zoom text shows the zoom in effect from the start.
    QCOMPARE(ui.probe().Edit5->text(), QStringLiteral("Zoom%1x").arg(zoom));
}

void CanvasTest::trackBarSetsZoomAndText() {
    UiFixture ui;
    ui.SetPicture(3, 2);
    ui.probe().Output.NewSource = true;
    ui.probe().TrackBar1->setValue(20);
    QCOMPARE(ui.probe().Options.GZoom, 4);
    QCOMPARE(ui.probe().Edit5->text(), QStringLiteral("Zoom4x"));
    QVERIFY(!ui.probe().Output.NewSource);
    QCOMPARE(ui.probe().PBox->size(), QSize(12, 8));
    QCOMPARE(ui.probe().Label1->text(), QStringLiteral("3X2"));
}

void CanvasTest::gridLinesCoverLastColumnAndRowOfEachPixel() {
    UiFixture ui;
    ui.probe().TrackBar1->setValue(22); // zoom 2
    ui.SetPicture(3, 2);
    const QImage canvas = ui.probe().PBox->grab().toImage();
    QCOMPARE(canvas.size(), QSize(6, 4));
    const QRgb grid = qRgb(0xC0, 0xC0, 0xC0);
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 4; ++y) {
            const bool onGrid = x % 2 == 1 || y % 2 == 1;
            QCOMPARE(canvas.pixel(x, y) == grid, onGrid);
        }
    }
    ui.probe().CheckGrid->setChecked(false);
    QVERIFY(ui.probe().PBox->grab().toImage().pixel(1, 0) != grid);
}

void CanvasTest::noGridAtZoomOne() {
    UiFixture ui;
    ui.probe().TrackBar1->setValue(23);
    ui.SetPicture(4, 4);
    const QImage canvas = ui.probe().PBox->grab().toImage();
    for (int x = 0; x < 4; ++x)
        QCOMPARE(canvas.pixel(x, 0), qRgb(255, 255, 255));
}

void CanvasTest::partlyExposedCanvasDrawsTheSamePixels() {
    UiFixture ui;
    ui.probe().TrackBar1->setValue(0); // zoom 24
    ui.SetPicture(100, 100, {{42, 43}});
    // A region that starts inside a picture pixel, as a scrolled viewport does.
    const QRect region(42 * 24 - 5, 43 * 24 - 7, 60, 50);
    const QImage part = ui.probe().PBox->grab(region).toImage();
    const QRgb grid = qRgb(0xC0, 0xC0, 0xC0);
    for (int y = 0; y < region.height(); ++y) {
        for (int x = 0; x < region.width(); ++x) {
            const int cx = region.x() + x, cy = region.y() + y;
            const bool onGrid = cx % 24 == 23 || cy % 24 == 23;
            const bool ink = cx / 24 == 42 && cy / 24 == 43;
            const QRgb expected = onGrid ? grid : ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            QCOMPARE(part.pixel(x, y), expected);
        }
    }
}

void CanvasTest::leftClickTogglesRightClickDoesNothing() {
    UiFixture ui; // zoom 7
    ui.SetPicture(8, 8);
    PaintBox *canvas = ui.probe().PBox;
    const QPoint pixel23(2 * 7 + 3, 3 * 7 + 6);
    QTest::mouseClick(canvas, Qt::RightButton, {}, pixel23);
    QCOMPARE(ui.picture().GetPixel(2, 3), 0xFFFFFF);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel23);
    QCOMPARE(ui.picture().GetPixel(2, 3), 0);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel23);
    QCOMPARE(ui.picture().GetPixel(2, 3), 0xFFFFFF);
    // The canvas shows it: the pixel's square is white again.
    QCOMPARE(canvas->grab().toImage().pixel(2 * 7 + 1, 3 * 7 + 1), qRgb(255, 255, 255));
}

void CanvasTest::coordinatesUnderTheMouse() {
    UiFixture ui; // zoom 7
    ui.SetPicture(10, 4);
    QTest::mouseMove(ui.probe().PBox, QPoint(47, 13));
    QCOMPARE(ui.probe().StatusPanel[2]->text(), QStringLiteral("6,1"));
    QCOMPARE(ui.picture().GetPixel(6, 1), 0xFFFFFF);
}

void CanvasTest::previewBoxSizes_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("frame");
    QTest::newRow("16") << 16 << 16 << 20;
    QTest::newRow("89") << 89 << 89 << 93;
    QTest::newRow("90") << 90 << 89 << 93;
    QTest::newRow("0") << 0 << 0 << 4;
}

void CanvasTest::previewBoxSizes() {
    QFETCH(int, width);
    QFETCH(int, box);
    QFETCH(int, frame);
    UiFixture ui;
    ui.SetPicture(width, 5);
    QCOMPARE(ui.probe().PDemo->size(), QSize(box, 5));
    QCOMPARE(ui.probe().Bevel1->size(), QSize(frame, 9));
}

void CanvasTest::previewWindowSizingRules() {
    UiFixture ui;
    TForm2 &preview = ui.windows->Form2;
    QCOMPARE(preview.size(), QSize(124, 111));

    ui.SetPicture(60, 20);
    QTest::mouseClick(ui.probe().PDemo, Qt::RightButton);
    QVERIFY(preview.isVisible());
    QVERIFY(ui.probe().PreviewShown);
    QCOMPARE(preview.size(), QSize(126, 126));
    QCOMPARE(preview.Image1->pos(), QPoint(33, 53));

    // The click that hides it still sizes it: 300 wide exceeds 126.
    ui.SetPicture(300, 20);
    QTest::mouseClick(ui.probe().PDemo, Qt::LeftButton);
    QVERIFY(!preview.isVisible());
    QVERIFY(!ui.probe().PreviewShown);
    QCOMPARE(preview.width(), 300);
    QCOMPARE(preview.Image1->x(), 0);

    // 150 is not wider than 300: back to 126, and the image sticks out left.
    ui.SetPicture(150, 20);
    QTest::mouseClick(ui.probe().PDemo, Qt::LeftButton);
    QCOMPARE(preview.width(), 126);
    QCOMPARE(preview.Image1->x(), -12);

    // Closing keeps PreviewShown; redraws keep feeding the hidden window.
    preview.close();
    QVERIFY(!preview.isVisible());
    QCOMPARE(preview.size(), QSize(126, 126));
    QVERIFY(ui.probe().PreviewShown);
    ui.SetPicture(7, 5);
    QCOMPARE(preview.Image1->size(), QSize(7, 5));
}

void CanvasTest::ctrlWheelZoomsAndTheKeysFollowTheBar_data() {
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

void CanvasTest::ctrlWheelZoomsAndTheKeysFollowTheBar() {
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

void CanvasTest::fitShowsTheWholePicture() {
    UiFixture ui;
    ui.SetPicture(40, 10);
    ui.probe().FitZoomItem->trigger();
    const int zoom = ui.probe().Options.GZoom;
    const QSize room = ui.probe().ScrollBox1->viewport()->size();
    QVERIFY(zoom >= 1);
    QVERIFY(40 * zoom + 8 <= room.width() && 10 * zoom + 8 <= room.height());
    QVERIFY(zoom == 24 || 40 * (zoom + 1) + 8 > room.width() ||
            10 * (zoom + 1) + 8 > room.height());
}

QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
