#pragma once
// The application object, and the program's one catch point: an exception that
// escapes an event handler is shown in a message box with its text, and the
// program goes on with the next event.

#include <QApplication>

class KernoApplication : public QApplication {
    Q_OBJECT
  public:
    KernoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the text of an escaped exception in a modal message box.
    static void ShowException(const QString &message);

    // Hints appear after pauseMs and stay up to hidePauseMs.
    static void SetHintTiming(int pauseMs, int hidePauseMs);

    // An error's text with its leading English phrase ("Cannot open") and its
    // reason, when the text table knows it, in the active language.
    static QString LocalizedError(const QString &message);

    // A long plain hint as rich text, so that it wraps; others as they are.
    static QString WrappedHint(const QString &hint);

    // The application title: the caption of the program's message boxes.
    static void SetTitle(const QString &title);
    static QString Title();

  private:
    // Shows a hint that stays up as long as SetHintTiming says.
    bool ShowHint(QObject *receiver, QEvent *event);
};
