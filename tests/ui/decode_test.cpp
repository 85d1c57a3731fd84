// "Decode": font data from the clipboard or the output pane back onto the canvas.
#include "ui_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class DecodeTest : public QObject {
    Q_OBJECT
  private slots:
    void outputPaneBackOntoTheCanvas();
    void clipboardFirstWithTheCurrentFormat();
    void undecodableTextSaysWhy();
};

void DecodeTest::outputPaneBackOntoTheCanvas() {
    UiFixture ui;
    ui.SetPicture(10, 3, {{0, 0}, {9, 2}, {4, 1}});
    ui.probe().MakeFontButton->trigger();
    QApplication::clipboard()->clear();
    ui.SetPicture(5, 5);
    QTest::mouseClick(ui.probe().DecodeButton, Qt::LeftButton);
    QCOMPARE(ui.picture().Width(), 10);
    QCOMPARE(ui.picture().Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool ink = (x == 0 && y == 0) || (x == 9 && y == 2) || (x == 4 && y == 1);
            QCOMPARE(ui.picture().GetPixel(x, y), ink ? 0 : 0xFFFFFF);
        }
    QCOMPARE(ui.probe().StatusPanel[1]->text(),
             QStringLiteral("Decoded: 10 x 3 pixels, hmono, 6 bytes"));
    QVERIFY(!ui.probe().DecodeButton->text().isEmpty());
}

void DecodeTest::clipboardFirstWithTheCurrentFormat() {
    UiFixture ui;
    ui.SetPicture(8, 8);
    ui.probe().Options.KernoFormat = 3; // vertical scan, bits reversed
    ui.probe().Options.CheckWidth = false;
    // No size lines: the current picture's size is taken.
    QApplication::clipboard()->setText(QStringLiteral("$01 $02 $04 $08 $10 $20 $40 $80"));
    ui.probe().DecodeItem->trigger();
    for (int i = 0; i < 8; ++i)
        QCOMPARE(ui.picture().GetPixel(i, i), 0);
    QCOMPARE(ui.picture().GetPixel(1, 0), 0xFFFFFF);
    QCOMPARE(ui.probe().StatusPanel[1]->text(),
             QStringLiteral("Decoded: 8 x 8 pixels, vmono-lsb, 8 bytes"));
}

void DecodeTest::undecodableTextSaysWhy() {
    UiFixture ui;
    ui.SetPicture(8, 1, {{2, 0}});
    ui.probe().Options.CheckWidth = false;
    QApplication::clipboard()->setText(QStringLiteral("0x3C,\n0x4"));
    QString message;
    AnswerNextMessageBox(&message);
    ui.probe().DecodeItem->trigger();
    QCOMPARE(message, QStringLiteral("Cannot decode: too many bytes: 2, where 8 x 1 pixels in "
                                     "horizontal scan need 1 (the data ends on line 2)"));
    QCOMPARE(ui.picture().GetPixel(2, 0), 0); // the picture stays
}

QTEST_MAIN(DecodeTest)
#include "decode_test.moc"
