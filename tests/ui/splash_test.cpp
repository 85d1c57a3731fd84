// The splash and About window: the picture of the language with the version
// over it, a click closing it, and the splash leaving after its time while an
// About window opened meanwhile stays.
#include "artwork/artwork.h"
#include "kerno_windows.h"
#include "splash_window.h"
#include "texts/text_table.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class SplashTest : public QObject {
    Q_OBJECT
  private slots:
    void pictureFollowsTheLanguage_data();
    void pictureFollowsTheLanguage();
    void clickOnThePictureCloses();
    void splashClosesAfterItsTimeAboutStays();
};

void SplashTest::pictureFollowsTheLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("picture");
    QTest::addRow("English") << int(kEnglish) << "SHOWENG";
    QTest::addRow("Chinese") << int(kChinese) << "SHOWCHN";
}

void SplashTest::pictureFollowsTheLanguage() {
    QFETCH(int, language);
    QFETCH(QString, picture);
    QImage expected;
    QVERIFY(LoadJPEGFromRes(picture, expected));
    QCOMPARE(expected.size(), QSize(391, 243));

    TForm5 window(language);
    window.show();
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(window.size(), expected.size());
    QCOMPARE(window.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
    // The version, bold, fully inside the lower right quarter of the picture.
    QCOMPARE(window.VersionLabel->text(), QStringLiteral("V3.92"));
    QVERIFY(window.VersionLabel->font().bold());
    const QRect quarter(window.width() / 2, window.height() / 2, window.width() / 2,
                        window.height() / 2);
    QVERIFY(quarter.contains(window.VersionLabel->geometry()));
}

void SplashTest::clickOnThePictureCloses() {
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    // Under a window manager the owner is placed once it is mapped.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TForm5 about(kEnglish, &owner);
    QTimer::singleShot(0, [&about] {
        QVERIFY(about.isVisible());
        QTest::mouseClick(about.Image1, Qt::LeftButton, {}, QPoint(50, 50));
    });
    about.exec(); // returns only when the click closed it
    QVERIFY(!about.isVisible());
    // Centred on its owner.
    QCOMPARE(about.geometry().center(), owner.frameGeometry().center());
}

void SplashTest::splashClosesAfterItsTimeAboutStays() {
    QTemporaryDir folder;
    QPointer<TForm5> splash = TForm5::ShowSplash();
    QVERIFY(splash->isVisible());
    KernoWindows windows(folder.filePath(QStringLiteral("KernoIII.INI")));
    windows.Form1.SetSplash(splash);
    windows.Form1.show();
    TForm5 about(kEnglish, &windows.Form1);
    about.show();
    QVERIFY(splash); // still up right after start

    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 5000);
    QVERIFY(about.isVisible());
}

QTEST_MAIN(SplashTest)
#include "splash_test.moc"
