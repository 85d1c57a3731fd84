#include "splash_window.h"

#include "artwork/artwork.h"
#include "text_applier.h"
#include "texts/text_table.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScreen>

const char kSplashVersionText[] = "V3.92";

namespace {

constexpr char kTable[] = "TForm5";
// Space between the version label and the picture's lower right corner.
constexpr int kVersionMargin = 10;
constexpr int kVersionPixelSize = 13;
// The picture when the one named by the table cannot be read.
constexpr char kFallbackPicture[] = "SHOWENG";

} // namespace

TForm5::TForm5(int language, QWidget *owner) : QDialog(owner), language_(language) {
    setObjectName(QStringLiteral("Form5"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(0, 0);
    Image1->installEventFilter(this);
    VersionLabel = new QLabel(QString::fromLatin1(kSplashVersionText), this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    VersionLabel->setAttribute(Qt::WA_TranslucentBackground);
    VersionLabel->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the picture
    ApplyTextTable(this, TextTable::FromResource(QLatin1String(kTable)), language_,
                   ApplyMode::Creation, true);
    QFont font = VersionLabel->font();
    font.setBold(true);
    font.setPixelSize(kVersionPixelSize);
    VersionLabel->setFont(font);
}

TForm5 *TForm5::ShowSplash() {
    auto *splash = new TForm5(kEnglish);
    splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash->show();
    // Painted now, before the other windows take the start-up time.
    splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return splash;
}

void TForm5::LoadPicture() {
    const QString name =
        GetText(TextTable::FromResource(QLatin1String(kTable)), QStringLiteral("IDS_0"), language_);
    QImage picture;
    if (!LoadJPEGFromRes(name, picture))
        LoadJPEGFromRes(QLatin1String(kFallbackPicture), picture);
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->resize(picture.size());
    setFixedSize(picture.size());
    PlaceVersionLabel();
}

void TForm5::PlaceVersionLabel() {
    VersionLabel->adjustSize();
    VersionLabel->move(width() - VersionLabel->width() - kVersionMargin,
                       height() - VersionLabel->height() - kVersionMargin);
    VersionLabel->raise();
}

void TForm5::CentreOnOwner() {
    QRect area;
    if (QWidget *owner = parentWidget())
        area = owner->window()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void TForm5::showEvent(QShowEvent *event) {
    LoadPicture();
    CentreOnOwner();
    QDialog::showEvent(event);
}

bool TForm5::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
