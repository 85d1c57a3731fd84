// The "FontLIB output" page: the three buttons that fill the character set
// list, "Make FontLIB" with its options dialog and run, and "Stop make"; and
// what the font library dialog uses of the window.
#include "main_window.h"

#include "batch/char_list.h"
#include "batch/lib_format_choice.h"
#include "batch/lib_progress.h"
#include "batch/lib_request.h"
#include "data_module.h"
#include "font_chooser.h"
#include "font_lib_dialog.h"
#include "font_lib_state.h"
#include "kerno_application.h"
#include "option_dialog.h"
#include "picture/work_picture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

namespace {

// The first words of the status bar after a stopped run: how far it got.
QString StoppedRunLine(int entriesDone, int entryCount) {
    return DM()
        ->LanguageAll->GetText(QStringLiteral("TAutoFontSetup"), QLatin1String("IDS_39"))
        .arg(entriesDone)
        .arg(entryCount);
}

} // namespace

void TForm1::TBItem20Click() {
    TabSet1->setCurrentIndex(2);
}

// While a TXT run reads the list, the fill buttons leave it alone as typing does.
void TForm1::Button3Click() {
    if (RichEdit1->isReadOnly())
        return;
    RichEdit1->clear();
    RichEdit1->setPlainText(NormalizeLineBreaks(QApplication::clipboard()->text()));
}

void TForm1::Button2Click() {
    if (RichEdit1->isReadOnly())
        return;
    RichEdit1->clear();
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        DialogFilters(DM()->LanguageAll->Text(QStringLiteral("TForm1"), TextSection::Property,
                                              QStringLiteral("OpenTextDialog1.Filter"))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    RichEdit1->setPlainText(LoadCharListFile(dialog.selectedFiles().first()));
}

void TForm1::Button4Click() {
    if (RichEdit1->isReadOnly())
        return;
    RichEdit1->clear();
    RichEdit1->setPlainText(LoadGb2312List());
}

void TForm1::Button5Click() {
    if (RichEdit1->document()->isEmpty()) {
        QMessageBox::warning(this, m_texts.reportError, m_texts.emptyList);
        return;
    }
    if (!WorkBmp)
        return;
    // The dialog's samples and the run draw into the working picture: one undo step.
    // Cancel puts back all the dialog showed in the window: the picture, the
    // character input, the document and the status bar.
    const WorkPicture before = *WorkBmp;
    const QString charInput = ComboBox1->currentText();
    const OutputState output = Output;
    const QStringList documentLines = m_documentLines;
    const QString pane = RichEdit2->toPlainText();
    const QString status[2] = {StatusPanel[0]->text(), StatusPanel[1]->text()};
    if (m_fontLib->Dialog->exec() == QDialog::Accepted) {
        RunFontLib(ReadRenderSettings());
        RecordPictureChange(before);
        return;
    }
    if (!WorkBmp)
        return; // the window has closed
    *WorkBmp = before;
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setEditText(charInput);
    }
    Output = output;
    m_documentLines = documentLines;
    RichEdit2->setPlainText(pane);
    for (int panel : {0, 1})
        SetStatusText(panel, status[panel]);
    PBoxPaint();
}

void TForm1::Button6Click() {
    m_fontLib->StopMake = true;
}

bool TForm1::ShowLibRefusal(const LibRequest &request, const LibOutcome &outcome) {
    if (outcome.clash) {
        QMessageBox::warning(this, KernoApplication::Title(),
                             LibFileClashLine(request, *outcome.clash));
        return true;
    }
    switch (outcome.refusal) {
    case LibRunRefusal::None:
        return false;
    case LibRunRefusal::EmptyList:
        QMessageBox::warning(this, m_texts.reportError, m_texts.emptyList);
        return true;
    case LibRunRefusal::BinNeedsMonochrome:
        QMessageBox::warning(this, KernoApplication::Title(), m_texts.binNeedsMono);
        return true;
    case LibRunRefusal::NoExportFile:
        return true; // the chooser was cancelled: nothing to say
    }
    return true;
}

bool TForm1::ReadLibOutputs(LibRequest &request) {
    FontLibState &state = *m_fontLib;
    TAutoFontSetup &dialog = *state.Dialog;
    const LibFormat format = dialog.Format();
    if (IsFontFileFormat(format)) {
        QString &path = state.FontFilePath(format);
        if (path.isEmpty())
            path = AskFontFile(format);
        if (path.isEmpty())
            return false;
        request.outputs = {{LibOutputKindOf(format), path}};
        return true;
    }
    if (format == LibFormat::Txt) {
        if (Options.FontFileName.isEmpty())
            Options.FontFileName = AskExportFile();
        // An empty export file is the run's to refuse (silently).
        request.outputs = {{LibOutputKind::Txt, Options.FontFileName}};
        return true;
    }
    request.outputs = {{LibOutputKind::Bin, state.BinFile}};
    // The C header beside a BIN library: Font.dat gives Font.h.
    if (dialog.HeaderCheck->isChecked()) {
        const QFileInfo bin(state.BinFile);
        request.outputs.push_back(
            {LibOutputKind::Header,
             bin.dir().filePath(bin.completeBaseName() + QStringLiteral(".h"))});
    }
    return true;
}

// The run over the list with the dialog's choices and `render`: the progress
// bar showing, "Make FontLIB" disabled and "Stop make" enabled, the watch
// timer stopped, the zoom bar at 1, and pending input handled after every
// entry. Refusals show their message box and write nothing.
void TForm1::RunFontLib(const RenderSettings &render) {
    if (!WorkBmp)
        return; // the window has closed
    FontLibState &state = *m_fontLib;
    TAutoFontSetup &dialog = *state.Dialog;
    const LibFormat format = dialog.Format();
    LibRequest request;
    if (!ReadLibOutputs(request))
        return;
    request.list = state.ListText();
    request.cell = {render, dialog.Align(), dialog.CellWidth(), dialog.CellHeight()};
    // The dialog has settled the cell; a font file of ink boxes has none.
    request.cellChoice = LibCellChoice::Given;
    if (IsFontFileFormat(format) && !(format == LibFormat::Bdf && dialog.CellsCheck->isChecked()))
        request.cellChoice = LibCellChoice::InkBoxes;
    request.settings = Options;
    // The depth, hinting and compression as the dialog shows them.
    dialog.FillFormatChoice(request);
    request.state = Output;
    request.txtHeader = dialog.HeaderValues();
    if (QFileInfo::exists(state.FixesFile)) {
        request.fixes = state.FixesFile;
        request.reads.push_back({QStringLiteral("the fixes file"), state.FixesFile});
    }

    // The run draws into a picture of its own and shows every cell in the
    // working picture, so nothing done between entries can pull it away.
    WorkPicture picture = *WorkBmp;
    const LibOutcome outcome = RunLibWhileRunning(request, picture);
    if (ShowLibRefusal(request, outcome))
        return;
    const LibRunResult &result = outcome.result;
    const int cellWidth = outcome.start.cellWidth, cellHeight = outcome.start.cellHeight;
    QString summary;
    if (IsFontFileFormat(format)) {
        summary = m_texts.fontFileStatus.arg(outcome.glyphs)
                      .arg(QFileInfo(request.outputs.front().path).fileName());
        if (request.cellChoice != LibCellChoice::InkBoxes)
            summary += QStringLiteral("; ") +
                       LibClipLine(result.clipped, cellWidth, cellHeight, m_texts.libLines);
    } else {
        if (format == LibFormat::Txt && result.entriesDone > 0)
            ShowDocument({result.lastDocument, result.state, QString(), result.warnings});
        // Every run ends saying what its cell clipped and what the records come to.
        summary = LibClipLine(result.clipped, cellWidth, cellHeight, m_texts.libLines);
        const QString sizes =
            LibSizesLine(result.entriesDone, result.rawBytes, result.compressedBytes,
                         result.grownRecords, m_texts.libLines);
        if (!sizes.isEmpty())
            summary += QStringLiteral("; ") + sizes;
    }
    if (result.stopped)
        summary = StoppedRunLine(result.entriesDone, GetCharCount(state.ListText())) +
                  QStringLiteral("; ") + summary;
    SetStatusText(1, summary);
}

// The hooks of a run from the window: the list as it is now, the progress bar
// and the cell shown after every entry, pending input handled, "Stop make".
LibRunHooks TForm1::WindowRunHooks(WorkPicture &picture) {
    FontLibState &state = *m_fontLib;
    LibRunHooks hooks;
    hooks.list = [&state] { return state.ListText(); };
    hooks.progress = [this, &state, &picture](int done, int total) {
        state.Gauge->setMaximum(total); // a BIN run follows the list as it is edited
        state.Gauge->setValue(done);
        if (WorkBmp) {
            *WorkBmp = picture;
            PBoxPaint();
        }
        // "Stop make" and every other click take effect here.
        QCoreApplication::processEvents();
    };
    hooks.stopMake = &state.StopMake;
    return hooks;
}

// The window while a run is in progress: the watch stopped, zoom 1, the gauge over
// the second status panel, Start off and Stop on; a TXT run's list read-only.
void TForm1::EnterRunningState(int entryCount, bool protectList) {
    FontLibState &state = *m_fontLib;
    m_zoomBeforeRun = Options.GZoom;
    m_counterBeforeRun = Output.NameOfKerno;
    m_watchingBeforeRun = Timer1->isActive();
    m_listProtected = protectList;
    Timer1->stop();
    SetZoom(1);
    // Over the second status panel, just inside its frame.
    state.Gauge->setGeometry(StatusPanel[1]->geometry().adjusted(1, 1, -1, -1));
    state.Gauge->setRange(0, entryCount);
    state.Gauge->setValue(0);
    state.Gauge->show();
    state.Gauge->raise();
    Button5->setEnabled(false);
    Button6->setEnabled(true);
    state.StopMake = false;
    state.Running = true;
    if (m_listProtected)
        RichEdit1->setReadOnly(true);
}

// Back to idle, whatever ended the run.
void TForm1::LeaveRunningState() {
    FontLibState &state = *m_fontLib;
    if (m_listProtected)
        RichEdit1->setReadOnly(false);
    state.Running = false;
    Button5->setEnabled(true);
    Button6->setEnabled(false);
    state.Gauge->hide();
    SetZoom(m_zoomBeforeRun);
    if (m_watchingBeforeRun && isVisible())
        Timer1->start();
}

// Runs the request with the window in its running state from its first entry on,
// keeping the zoom and counter of before the run for a close during it; a refused
// request leaves the window as it is, and an exception leaves it idle.
LibOutcome TForm1::RunLibWhileRunning(const LibRequest &request, WorkPicture &picture) {
    bool running = false;
    const auto idleAgain = qScopeGuard([&] {
        if (running)
            LeaveRunningState();
    });
    LibRequestHooks hooks;
    hooks.run = WindowRunHooks(picture);
    hooks.started = [&](const LibRunStart &start) {
        EnterRunningState(start.entryCount, request.outputs.front().kind == LibOutputKind::Txt);
        running = true;
    };
    return RunLibRequest(request, hooks, picture, *DM()->LanguageAll);
}

// --- What the font library dialog uses of the window ---

QString &TForm1::LibFontFilePath(LibFormat format) {
    return m_fontLib->FontFilePath(format);
}

QString TForm1::AskFontFile(LibFormat format) {
    // The display libraries' filters, in the dialog's table.
    const auto dialogText = [](const char *id) {
        return DM()->LanguageAll->GetText(QStringLiteral("TAutoFontSetup"), QLatin1String(id));
    };
    QString filter;
    switch (format) {
    case LibFormat::GfxFont:
        filter = m_texts.gfxFontFilter;
        break;
    case LibFormat::LvglC:
        filter = dialogText("IDS_50");
        break;
    case LibFormat::LvglBin:
        filter = dialogText("IDS_51");
        break;
    case LibFormat::U8g2:
        filter = dialogText("IDS_52");
        break;
    case LibFormat::Vlw:
        filter = dialogText("IDS_53");
        break;
    case LibFormat::ThingPulse:
        filter = dialogText("IDS_54");
        break;
    case LibFormat::Bdf:
    case LibFormat::Txt:
    case LibFormat::Bin:
        filter = m_texts.bdfFilter;
        break;
    }
    return WithLibFormatSuffix(format,
                               QFileDialog::getSaveFileName(this, QString(), QString(), filter));
}

QString TForm1::LibFixesFile() {
    return QFileInfo::exists(m_fontLib->FixesFile) ? m_fontLib->FixesFile : QString();
}

WorkPicture *TForm1::LibPicture() {
    return WorkBmp.get();
}

Settings &TForm1::LibSettings() {
    return Options;
}

OutputState &TForm1::LibOutput() {
    return Output;
}

QString TForm1::LibListText() {
    return m_fontLib->ListText();
}

QString TForm1::LibBinFile() const {
    return m_fontLib->BinFile;
}

RenderSettings TForm1::LibRenderSettings() {
    return ReadRenderSettings();
}

void TForm1::ClearCharInput() {
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setEditText(QString());
    }
    Output.InputText.clear();
}

void TForm1::RepaintPicture() {
    PBoxPaint();
}

QString TForm1::AskExportFile() {
    Option2->ExportFileEdit->clear();
    Option2->BrowseButtonClick();
    return Option2->ExportFileEdit->text();
}

bool TForm1::ChooseRenderFont(QObject *sender) {
    FontDialog1->SetCurrentFont(RenderFont, RenderColor);
    if (FontDialog1->exec() != QDialog::Accepted)
        return false;
    FontDialog1Apply(sender);
    return true;
}
