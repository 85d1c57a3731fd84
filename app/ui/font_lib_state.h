#pragma once
// The main window's font library state that TForm1 does not hold itself: the
// stop flag, the BIN library's path, the options dialog, the progress bar, and
// the list text kept ready between edits. It lives in a small child object of
// the window, made on first use.

#include "batch/lib_options.h"
#include "raster/render_text.h"

#include <QObject>
#include <QString>

#include <atomic>

class QProgressBar;
class TAutoFontSetup;
class TForm1;

class FontLibState : public QObject {
    Q_OBJECT
  public:
    explicit FontLibState(TForm1 *form);

    // `StopMake`: set by "Stop make" (and by closing the window) to end the run
    // after the entry in progress.
    std::atomic<bool> StopMake{false};
    // A run is in progress.
    bool Running = false;
    // Where a BIN run writes "Font.dat".
    QString BinFile;
    // The GFXfont header and the BDF file the dialog's font file formats write.
    QString GfxFontFile, BdfFontFile;
    QString &FontFilePath(LibFormat format) {
        return format == LibFormat::GfxFont ? GfxFontFile : BdfFontFile;
    }

    // The "Font LIB option" dialog, made with the state.
    TAutoFontSetup *Dialog;
    // The navy progress bar laid over the status bar during a run.
    QProgressBar *Gauge;

    // The list box's text as a list (CharListText), rebuilt only after an edit.
    const QString &ListText();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    TForm1 *form_;
    QString list_;
    bool listStale_ = true;
};

// The window's font library state, made the first time it is asked for.
FontLibState &FontLib(TForm1 &form);

// `MakeFontLib` in the window, after the dialog closed with "Start": the run
// over the list with the dialog's choices and `render` (the rasteriser's
// settings), the progress bar showing, "Make FontLIB" disabled and "Stop make"
// enabled, the watch timer stopped, the canvas at zoom 1, and pending input
// handled after every entry. Refusals show their message box and write
// nothing. Errors of the library files are thrown after the window is back
// to its idle state.
void RunFontLib(TForm1 &form, const RenderSettings &render);
