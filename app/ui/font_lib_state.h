#pragma once
// The state of the font library runs the main window keeps for the whole
// life of the program: the stop flag, the BIN library's path, the options
// dialog, the progress bar, and the list text kept ready between edits.

#include "batch/lib_options.h"

#include <QObject>
#include <QString>

#include <atomic>

class FontLibHost;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QWidget;
class TAutoFontSetup;

class FontLibState : public QObject {
    Q_OBJECT
  public:
    // list: the character set list box; statusBar: where the progress bar
    // shows; the dialog works for host and is a child of window.
    FontLibState(FontLibHost &host, QPlainTextEdit *list, QStatusBar *statusBar, QWidget *window);

    // `StopMake`: set by "Stop make" (and by closing the window) to end the run
    // after the entry in progress.
    std::atomic<bool> StopMake{false};
    // A run is in progress.
    bool Running = false;
    // Where a BIN run writes "Font.dat".
    QString BinFile;
    // The GFXfont header and the BDF file the dialog's font file formats write.
    QString GfxFontFile, BdfFontFile;
    // The display libraries' fonts, one file each.
    QString LvglFile, LvglBinFile, U8g2File, VlwFile, ThingPulseFile;
    // The hand fixes the library view writes and every run from the window applies.
    QString FixesFile;
    QString &FontFilePath(LibFormat format);

    // The "Font LIB option" dialog, made with the state.
    TAutoFontSetup *Dialog;
    // The navy progress bar laid over the status bar during a run.
    QProgressBar *Gauge;

    // The list box's text as a list (CharListText), rebuilt only after an edit.
    const QString &ListText();

  private:
    QPlainTextEdit *m_list;
    QString m_listText;
    bool m_listStale = true;
};
