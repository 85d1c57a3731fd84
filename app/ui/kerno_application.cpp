#include "kerno_application.h"

#include <QMessageBox>

#include <exception>

namespace {
QString applicationTitle;
}

KernoApplication::KernoApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool KernoApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    return false;
}

void KernoApplication::ShowException(const QString &message) {
    QMessageBox::critical(activeWindow(), Title(), message);
}

void KernoApplication::SetTitle(const QString &title) {
    applicationTitle = title;
}

QString KernoApplication::Title() {
    return applicationTitle.isEmpty() ? applicationName() : applicationTitle;
}
