#include "font_lib_state.h"

#include "batch/bin_library.h"
#include "batch/char_list.h"
#include "batch/font_file_run.h"
#include "batch/font_lib_run.h"
#include "batch/lib_progress.h"
#include "data_module.h"
#include "font_lib_dialog.h"
#include "kerno_application.h"
#include "main_window.h"
#include "option_dialog.h"
#include "picture/work_picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

QString MainText(int id) {
    return DM()->LanguageAll->GetText(QStringLiteral("TForm1"), id);
}

// The window while a run is in progress; the destructor puts it back to idle
// whatever ends the run, an exception included.
class RunningWindow {
  public:
    RunningWindow(TForm1 &form, FontLibState &state, int entryCount, bool protectList)
        : form_(form), state_(state), zoom_(form.Options.GZoom), watching_(form.Timer1->isActive()),
          protectList_(protectList) {
        form.Timer1->stop();
        form.Options.GZoom = 1;
        form.PBoxPaint();
        // Over the second status panel, just inside its frame.
        QProgressBar *gauge = state.Gauge;
        gauge->setGeometry(form.StatusPanel[1]->geometry().adjusted(1, 1, -1, -1));
        gauge->setRange(0, entryCount);
        gauge->setValue(0);
        gauge->show();
        gauge->raise();
        form.Button5->setEnabled(false);
        form.Button6->setEnabled(true);
        state.StopMake = false;
        state.Running = true;
        if (protectList_)
            form.RichEdit1->setReadOnly(true);
    }

    ~RunningWindow() {
        if (protectList_)
            form_.RichEdit1->setReadOnly(false);
        state_.Running = false;
        form_.Button5->setEnabled(true);
        form_.Button6->setEnabled(false);
        state_.Gauge->hide();
        form_.Options.GZoom = zoom_;
        form_.PBoxPaint();
        if (watching_ && form_.isVisible())
            form_.Timer1->start();
    }

    RunningWindow(const RunningWindow &) = delete;
    RunningWindow &operator=(const RunningWindow &) = delete;

  private:
    TForm1 &form_;
    FontLibState &state_;
    int zoom_;
    bool watching_;
    bool protectList_;
};

// The message of a refused run; false when the run may go on.
bool ShowRefusal(TForm1 &form, LibRunRefusal refusal) {
    switch (refusal) {
    case LibRunRefusal::None:
        return false;
    case LibRunRefusal::EmptyList:
        QMessageBox::warning(&form, MainText(111), MainText(110));
        return true;
    case LibRunRefusal::BinNeedsMonochrome:
        QMessageBox::warning(&form, KernoApplication::Title(), MainText(114));
        return true;
    case LibRunRefusal::NoExportFile:
        return true; // the chooser was cancelled: nothing to say
    }
    return true;
}

} // namespace

FontLibState::FontLibState(TForm1 *form) : QObject(form), form_(form) {
    setObjectName(QStringLiteral("FontLibState"));
    BinFile = DefaultFontDatPath();
    Dialog = new TAutoFontSetup(form);
    Gauge = new QProgressBar(form->statusBar());
    Gauge->setObjectName(QStringLiteral("LibGauge"));
    Gauge->setTextVisible(false);
    Gauge->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; background: "
                                        "white; } QProgressBar::chunk { background: navy; }"));
    Gauge->hide();
    connect(form->RichEdit1, &QPlainTextEdit::textChanged, this, [this] { listStale_ = true; });
    form->installEventFilter(this);
}

const QString &FontLibState::ListText() {
    if (listStale_) {
        list_ = CharListText(*form_);
        listStale_ = false;
    }
    return list_;
}

bool FontLibState::eventFilter(QObject *watched, QEvent *event) {
    // Closing the window during a run ends the run at the next entry; the
    // library keeps the entries finished so far.
    if (watched == form_ && event->type() == QEvent::Close && Running)
        StopMake = true;
    return false;
}

FontLibState &FontLib(TForm1 &form) {
    if (auto *state = form.findChild<FontLibState *>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    return *new FontLibState(&form);
}

QString CharListText(const TForm1 &form) {
    QString text = form.RichEdit1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return NormalizeLineBreaks(text);
}

namespace {

// A GFXfont header or a BDF file from the list, with the run's progress bar and Stop.
void RunFontFile(TForm1 &form, FontLibState &state, const RenderSettings &render) {
    FontFileRun run;
    run.kind =
        state.Dialog->Format() == LibFormat::GfxFont ? FontFileKind::GfxFont : FontFileKind::Bdf;
    QString &path = state.FontFilePath(state.Dialog->Format());
    if (path.isEmpty())
        path = AskFontFile(form, state.Dialog->Format());
    if (path.isEmpty())
        return;
    run.path = path;
    run.cell.render = render;
    WorkPicture picture = *form.WorkBmp;
    LibRunHooks hooks;
    hooks.list = [&state] { return state.ListText(); };
    hooks.progress = [&form, &state, &picture](int done, int total) {
        state.Gauge->setMaximum(total);
        state.Gauge->setValue(done);
        if (form.WorkBmp) {
            *form.WorkBmp = picture;
            form.PBoxPaint();
        }
        // "Stop make" and every other click take effect here.
        QCoreApplication::processEvents();
    };
    hooks.stopMake = &state.StopMake;
    FontFileResult result;
    {
        RunningWindow running(form, state, GetCharCount(state.ListText()), false);
        result = MakeFontFile(run, hooks, picture);
    }
    form.StatusPanel[1]->setText(
        QStringLiteral("%1 glyphs: %2").arg(result.glyphs).arg(QFileInfo(path).fileName()));
}

} // namespace

void RunFontLib(TForm1 &form, const RenderSettings &render) {
    if (!form.WorkBmp)
        return; // the window has closed
    FontLibState &state = FontLib(form);
    TAutoFontSetup &dialog = *state.Dialog;
    if (IsFontFileFormat(dialog.Format())) {
        RunFontFile(form, state, render);
        return;
    }
    LibRun run;
    run.format = dialog.Format();
    run.cell = {render, dialog.Align(), dialog.CellWidth(), dialog.CellHeight()};
    if (run.format == LibFormat::Txt && form.Options.FontFileName.isEmpty())
        form.Options.FontFileName = AskExportFile(form);
    run.settings = form.Options;
    run.state = form.Output;
    run.fontFileName = form.Options.FontFileName;
    run.binPath = state.BinFile;
    run.header = dialog.HeaderValues();
    const int entryCount = GetCharCount(state.ListText());
    if (ShowRefusal(
            form, CheckLibRun(run.format, run.settings.KernoFormat, entryCount, run.fontFileName)))
        return;

    // The run draws into a picture of its own and shows every cell in the
    // working picture, so nothing done between entries can pull it away.
    WorkPicture picture = *form.WorkBmp;
    LibRunHooks hooks;
    hooks.list = [&state] { return state.ListText(); };
    hooks.progress = [&form, &state, &picture](int done, int total) {
        state.Gauge->setMaximum(total); // a BIN run follows the list as it is edited
        state.Gauge->setValue(done);
        if (form.WorkBmp) {
            *form.WorkBmp = picture;
            form.PBoxPaint();
        }
        // "Stop make" and every other click take effect here.
        QCoreApplication::processEvents();
    };
    hooks.stopMake = &state.StopMake;
    LibRunResult result;
    {
        RunningWindow running(form, state, entryCount, run.format == LibFormat::Txt);
        result = MakeFontLib(run, hooks, picture, *DM()->LanguageAll);
    }
    if (run.format == LibFormat::Txt && result.entriesDone > 0) {
        form.Output = result.state;
        form.RichEdit2->setPlainText(result.lastDocument.join(u'\n'));
        form.StatusPanel[1]->setText(result.state.StatusText);
    }
    // Every run ends saying what its cell clipped and what the records come to.
    QString summary = LibClipLine(result.clipped, run.cell.cellWidth, run.cell.cellHeight);
    const QString sizes = LibSizesLine(result.entriesDone, result.rawBytes, result.compressedBytes,
                                       result.grownRecords);
    if (!sizes.isEmpty())
        summary += QStringLiteral("; ") + sizes;
    form.StatusPanel[1]->setText(summary);
    form.StatusPanel[1]->setToolTip(summary);
}
