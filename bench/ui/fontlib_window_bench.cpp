// The whole GB2312 list into a BIN library of 16 x 16 cells, "Top Left",
// WenQuanYi Zen Hei 12 pt, format 0:
//  - WindowRun: from the shown main window, "Make FontLIB" and "Start" in its
//    dialog: progress bar, canvas at zoom 1, pending input handled after every
//    entry;
//  - KernoLibProcess: the reference, a `kerno lib` process for the same job;
//  - CoreRun: the same run through the core alone, in this process, to tell the
//    window's own share from the process's start.
#include "batch/char_list.h"
#include "batch/font_lib_run.h"
#include "batch/lib_sampling.h"
#include "font_lib_dialog.h"
#include "font_lib_state.h"
#include "picture/work_picture.h"
#include "raster/font_info.h"
#include "support/main_window_probe.h"
#include "support/shown_windows.h"
#include "up_down.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// A 16 x 16 cell at one bit per pixel is 16 * 16 / 8 = 32 bytes. The whole list therefore gives
// 8178 * 32 = 261,696 bytes.
constexpr int kEntries = 8178;
constexpr int kRecordBytes = 32;
const QString kFamily = QStringLiteral("WenQuanYi Zen Hei");
constexpr int kPoints = 12;

// CheckLibrary runs after the loop, so it checks only the file from the last iteration. A wrong
// size marks the benchmark as errored instead of stopping the program.
void CheckLibrary(benchmark::State &state, const QString &path) {
    if (QFileInfo(path).size() != kEntries * kRecordBytes)
        state.SkipWithError("the library has not the size of 8,178 records");
}

// The font is applied through the window's own handler, and the list is loaded once. None of this
// setup is timed; the loop times only the dialog and the run.
void WindowRun(benchmark::State &state) {
    ShownWindows shown;
    TForm1 &form = shown.form();
    TForm1Probe probe(form);
    probe.RenderFont = QFont(kFamily, kPoints);
    form.FontDialog1Apply(nullptr);
    form.FontLib().BinFile = shown.folder.filePath(QStringLiteral("Font.dat"));
    probe.TBItem20->trigger();
    probe.Button4->click();
    for (auto _ : state) {
        // The timer is queued before the click, and it fires inside the event loop that runs while
        // the click is still handled. There the active modal widget is the dialog. The lambda sets
        // BIN, "Top Left" and a 16 x 16 cell on every iteration, then starts the run.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<TAutoFontSetup *>(QApplication::activeModalWidget());
            dialog->FormatButtons->button(int(LibFormat::Bin))->click();
            dialog->AlignButtons->button(int(LibAlign::TopLeft))->click();
            dialog->UpDown1->SetPosition(16);
            dialog->UpDown2->SetPosition(16);
            dialog->Button1->click();
        });
        probe.Button5->click();
    }
    CheckLibrary(state, form.FontLib().BinFile);
}

// Each iteration starts a whole process, so its start-up cost is in the timing. The settings path
// points into an empty temporary folder.
void KernoLibProcess(benchmark::State &state) {
    QTemporaryDir folder;
    const QString library = folder.filePath(QStringLiteral("Font.dat"));
    const QStringList arguments{
        QStringLiteral("lib"),        QStringLiteral("--gb2312"),
        QStringLiteral("--bin"),      library,
        QStringLiteral("--cell"),     QStringLiteral("16x16"),
        QStringLiteral("--format"),   QStringLiteral("0"),
        QStringLiteral("--align"),    QStringLiteral("top-left"),
        QStringLiteral("--font"),     kFamily,
        QStringLiteral("--size"),     QString::number(kPoints),
        QStringLiteral("--settings"), folder.filePath(QStringLiteral("none.INI"))};
    for (auto _ : state) {
        QProcess kerno;
        // A timeout of -1 waits without a limit. A failed wait or a non-zero exit code marks the
        // benchmark as errored, but the loop keeps running.
        kerno.start(QStringLiteral(KERNO_PROGRAM), arguments);
        if (!kerno.waitForFinished(-1) || kerno.exitCode() != 0)
            state.SkipWithError("kerno lib failed");
    }
    CheckLibrary(state, library);
}

// The list is loaded once, outside the loop, and the hook hands back that same string. Each run
// then skips reading the list. A fresh monochrome picture is made on every iteration.
void CoreRun(benchmark::State &state) {
    QTemporaryDir folder;
    const QString list = LoadGb2312List();
    LanguageAll texts;
    LibRun run;
    run.format = LibFormat::Bin;
    run.cell.render.font = QFont(kFamily, kPoints);
    run.cell.align = LibAlign::TopLeft;
    run.cell.cellWidth = 16;
    run.cell.cellHeight = 16;
    run.binPath = folder.filePath(QStringLiteral("Font.dat"));
    LibRunHooks hooks;
    hooks.list = [&list] { return list; };
    for (auto _ : state) {
        WorkPicture picture;
        picture.ToMonochrome();
        MakeFontLib(run, hooks, picture, texts);
    }
    CheckLibrary(state, run.binPath);
}

} // namespace

// Real time is used because the work runs in a child process or through event loops, which the
// main thread's CPU time would partly miss.
BENCHMARK(KernoLibProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CoreRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The platform has to be set before QApplication is constructed, because it is chosen at
// construction. The font substitutions are installed before any benchmark renders text.
// benchmark::Initialize removes its own flags from argc and argv.
int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
