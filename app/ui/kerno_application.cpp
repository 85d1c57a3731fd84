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

// The reasons of file errors that the text table has in both languages.
const char *const kReasonIds[] = {"IDS_244", "IDS_245", "IDS_246", "IDS_247", "IDS_248",
                                  "IDS_249", "IDS_250", "IDS_251", "IDS_252", "IDS_253",
                                  "IDS_254", "IDS_255", "IDS_256"};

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
    const auto english = [&texts](const char *id) {
        return texts.Table(QStringLiteral("TForm1"))
            .Text(TextSection::Strings, QLatin1String(id), kEnglish);
    };
    const auto active = [&texts](const char *id) {
        return texts.GetText(QStringLiteral("TForm1"), QLatin1String(id));
    };
    QString localized = message;
    for (const char *id : {"IDS_203", "IDS_204", "IDS_205"}) {
        const QString verb = english(id);
        if (!verb.isEmpty() && localized.startsWith(verb)) {
            localized = active(id) + localized.mid(verb.size());
            break;
        }
    }
    // ... and so is the reason after the quoted file name, when it is one of ours
    // or a common one of the system's.
    const qsizetype colon = localized.lastIndexOf(QLatin1String("\": "));
    if (colon < 0)
        return localized;
    const QString reason = localized.mid(colon + 3);
    for (const char *id : kReasonIds) {
        if (reason == english(id))
            return localized.left(colon + 3) + active(id);
    }
    return localized;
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
