#include "kerno_application.h"

#include "data_module.h"

#include <QHelpEvent>
#include <QMessageBox>
#include <QProxyStyle>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <exception>

namespace {

QString applicationTitle;
// Hints longer than this many characters are wrapped.
constexpr int kLongHint = 60;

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
    QMessageBox::critical(activeWindow(), Title(), LocalizedError(message));
}

QString KernoApplication::LocalizedError(const QString &message) {
    // The files' errors start with what failed, in English ("Cannot open ...");
    // that part is said in the active language.
    const TDM *dm = DM();
    if (!dm)
        return message;
    const LanguageAll &texts = *dm->LanguageAll;
    for (const char *id : {"IDS_203", "IDS_204", "IDS_205"}) {
        const QString english = texts.Table(QStringLiteral("TForm1"))
                                    .Text(TextSection::Strings, QLatin1String(id), kEnglish);
        if (!english.isEmpty() && message.startsWith(english))
            return texts.GetText(QStringLiteral("TForm1"), QLatin1String(id)) +
                   message.mid(english.size());
    }
    return message;
}

bool KernoApplication::ShowHint(QObject *receiver, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (hintHidePause < 0 || !widget || widget->toolTip().isEmpty())
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    QToolTip::showText(help->globalPos(), WrappedHint(widget->toolTip()), widget, widget->rect(),
                       hintHidePause);
    return true;
}

QString KernoApplication::WrappedHint(const QString &hint) {
    // Qt wraps a rich text hint at a readable width and leaves a plain one on one line.
    if (hint.size() <= kLongHint || Qt::mightBeRichText(hint))
        return hint;
    return QStringLiteral("<p>") + hint.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
           QStringLiteral("</p>");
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
