#include "preview_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>

TForm2::TForm2(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form2"));
    // The program ends with its main window, whether the preview is up or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Preview"));
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(24, 24);
    SetClientSize(124, 111);
}

void TForm2::SetClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TForm2::SetPicture(const QImage &picture) {
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->resize(picture.size());
}

void TForm2::closeEvent(QCloseEvent *event) {
    FormClose();
    event->accept();
}

void TForm2::FormClose() {
    SetClientSize(126, 126);
}
