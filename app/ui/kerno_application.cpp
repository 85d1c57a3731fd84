#include "kerno_application.h"

#include <QHelpEvent>
#include <QMessageBox>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

#include <exception>

namespace {

QString applicationTitle;
int hintHidePause = -1; // Qt's own when not set

// The pause before a hint appears.
class HintPauseStyle : public QProxyStyle {
  public:
    explicit HintPauseStyle(int pauseMs) : pause_(pauseMs) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return pause_;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

  private:
    int pause_;
};

} // namespace

KernoApplication::KernoApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool KernoApplication::notify(QObject *receiver, QEvent *event) {
    try {
        if (event->type() == QEvent::ToolTip && ShowHint(receiver, event))
            return true;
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

bool KernoApplication::ShowHint(QObject *receiver, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (hintHidePause < 0 || !widget || widget->toolTip().isEmpty())
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, widget->rect(), hintHidePause);
    return true;
}

void KernoApplication::SetHintTiming(int pauseMs, int hidePauseMs) {
    setStyle(new HintPauseStyle(pauseMs));
    hintHidePause = hidePauseMs;
}

void KernoApplication::SetTitle(const QString &title) {
    applicationTitle = title;
}

QString KernoApplication::Title() {
    return applicationTitle.isEmpty() ? applicationName() : applicationTitle;
}
