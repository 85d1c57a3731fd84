#include "cmd_lib.h"

#include "cli_errors.h"
#include "cli_io.h"
#include "make_options.h"

#include "batch/char_list.h"
#include "batch/font_lib_run.h"
#include "batch/lib_progress.h"
#include "batch/lib_sampling.h"
#include "cli_verify.h"
#include "decode/font_verify.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <QElapsedTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

const QString kWhat = QStringLiteral("lib");

// Exit status of a run stopped with Ctrl+C, as shells report SIGINT.
constexpr int kExitInterrupted = 130;

// What `kerno lib` takes besides the shared options.
struct LibRequest {
    QString listFile;             ///< --list FILE
    bool gb2312 = false;          ///< --gb2312
    std::optional<QString> chars; ///< --chars TEXT
    QString txtPath;              ///< --txt FILE
    QString binPath;              ///< --bin FILE
    LibAlign align = LibAlign::NoChange;
    bool verify = false; ///< --verify: read the library back and compare every entry
    bool help = false;
};

QStringList Help() {
    QStringList lines{
        QStringLiteral(
            "usage: kerno lib (--list FILE | --gb2312 | --chars TEXT) (--txt FILE | --bin FILE)"),
        QStringLiteral("                 [--cell WxH | --auto] [--align A] [options]"),
        QStringLiteral(""),
        QStringLiteral(
            "Renders every entry of a character list into a font library: a source file"),
        QStringLiteral(
            "of one document per character (TXT, appended to FILE) or a flat file of one"),
        QStringLiteral(
            "record per character (BIN, monochrome formats 0 to 3). Each UTF-16 code unit"),
        QStringLiteral("of the list is one entry; a line break is two (CR and LF)."),
        QStringLiteral(""),
        QStringLiteral("  --list FILE         the list: UTF-16 with a byte-order mark, else UTF-8"),
        QStringLiteral("  --gb2312            the GB2312 list: 8,178 entries, code (hi,lo) at"),
        QStringLiteral("                      record (hi-0xA1)*94 + (lo-0xA1)"),
        QStringLiteral("  --chars TEXT        the list given on the command line"),
        QStringLiteral("  --txt FILE          TXT library: header and blocks appended to FILE"),
        QStringLiteral("  --bin FILE          BIN library: FILE replaced when the run ends"),
        QStringLiteral("  --cell WxH          cell size, 0..500 each"),
        QStringLiteral(
            "  --auto              cell size of the largest of the first 49 glyphs (default)"),
        QStringLiteral(
            "  --align A           center, top-left, bottom-left, top-right, bottom-right"),
        QStringLiteral(
            "                      or none (default: the glyph stays where it is drawn)"),
        QStringLiteral(
            "  --verify            read the library back, compare every entry with its glyph"),
        QStringLiteral("                      and print the CRC-32 (exit 1 naming a mismatch)"),
        QStringLiteral(""),
        QStringLiteral("Ctrl+C stops the run after the entry in progress; the library keeps the"),
        QStringLiteral("finished entries. Options shared with kerno make:"),
    };
    for (const QString &line : MakeOptionsHelp())
        if (!line.trimmed().startsWith(QLatin1String("--cell")))
            lines << line;
    return lines;
}

QString TakeValue(const QStringList &rest, int &i) {
    if (i + 1 >= rest.size())
        throw UsageError(rest[i], QStringLiteral("a value is missing"));
    return rest[++i];
}

LibAlign AlignFromText(const QString &text) {
    if (const std::optional<LibAlign> align = LibAlignFromKey(text))
        return *align;
    QStringList keys;
    for (const LibAlignName &name : kLibAlignNames)
        keys << QLatin1String(name.key);
    throw UsageError(QStringLiteral("--align"),
                     QStringLiteral("'%1' is not one of %2").arg(text, keys.join(", ")));
}

LibRequest ParseRequest(const QStringList &rest) {
    LibRequest request;
    for (int i = 0; i < rest.size(); ++i) {
        const QString &arg = rest[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            request.help = true;
        else if (arg == QLatin1String("--list"))
            request.listFile = TakeValue(rest, i);
        else if (arg == QLatin1String("--gb2312"))
            request.gb2312 = true;
        else if (arg == QLatin1String("--chars"))
            request.chars = TakeValue(rest, i);
        else if (arg == QLatin1String("--txt"))
            request.txtPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--bin"))
            request.binPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--auto"))
            continue; // the default; --cell turns it off
        else if (arg == QLatin1String("--align"))
            request.align = AlignFromText(TakeValue(rest, i));
        else if (arg == QLatin1String("--verify"))
            request.verify = true;
        else
            throw UsageError(kWhat, QStringLiteral("unknown argument '%1'").arg(arg));
    }
    if (request.help)
        return request;
    const int lists =
        int(!request.listFile.isEmpty()) + int(request.gb2312) + int(request.chars.has_value());
    if (lists != 1)
        throw UsageError(kWhat, QStringLiteral("give exactly one of --list, --gb2312, --chars"));
    if (request.txtPath.isEmpty() == request.binPath.isEmpty())
        throw UsageError(kWhat, QStringLiteral("give exactly one of --txt FILE, --bin FILE"));
    return request;
}

QString LoadList(const LibRequest &request) {
    if (request.chars)
        return NormalizeLineBreaks(*request.chars);
    if (request.gb2312)
        return LoadGb2312List();
    return LoadCharListFile(request.listFile);
}

// The shared --cell names the library's cell here; the glyphs are measured as
// "Auto Set" does in the window.
LibCellSettings CellSettings(const MakeOptions &options, const LibRequest &request,
                             bool &autoSize) {
    LibCellSettings cell;
    cell.render = options.render;
    cell.align = request.align;
    autoSize = options.render.autoSize;
    if (!autoSize) {
        if (options.render.width > kMaxLibCellSide || options.render.height > kMaxLibCellSide)
            throw UsageError(
                QStringLiteral("--cell"),
                QStringLiteral("a library cell is at most %1 x %1").arg(kMaxLibCellSide));
        cell.cellWidth = options.render.width;
        cell.cellHeight = options.render.height;
        cell.render.autoSize = true;
    }
    return cell;
}

// The progress bar on stderr, drawn only when stderr is a terminal, at most ten
// times a second and once more at the end.
class LibProgress {
  public:
    LibProgress() : shown_(isatty(fileno(stderr)) != 0) { clock_.start(); }
    ~LibProgress() { Finish(); }
    LibProgress(const LibProgress &) = delete;
    LibProgress &operator=(const LibProgress &) = delete;

    void Update(int done, int total) {
        if (!shown_ || (done < total && clock_.elapsed() < nextDrawMs_))
            return;
        nextDrawMs_ = clock_.elapsed() + 100;
        const QByteArray line = LibProgressLine(done, total, clock_.elapsed()).toUtf8();
        std::fprintf(stderr, "\r%s", line.constData());
        std::fflush(stderr);
        drawn_ = true;
    }

    void Finish() {
        if (drawn_)
            std::fputc('\n', stderr);
        drawn_ = false;
    }

  private:
    bool shown_;
    bool drawn_ = false;
    qint64 nextDrawMs_ = 0;
    QElapsedTimer clock_;
};

std::atomic<bool> gStopMake{false};

extern "C" void StopOnInterrupt(int) {
    gStopMake = true;
}

// Ctrl+C sets StopMake for the length of one run.
class InterruptStops {
  public:
    InterruptStops() : previous_(std::signal(SIGINT, StopOnInterrupt)) {}
    ~InterruptStops() { std::signal(SIGINT, previous_); }

  private:
    void (*previous_)(int);
};

int Refused(LibRunRefusal refusal) {
    switch (refusal) {
    case LibRunRefusal::EmptyList:
        return ReportError(kWhat, QStringLiteral("the character list is empty"), kExitFailure);
    case LibRunRefusal::BinNeedsMonochrome:
        return ReportError(kWhat,
                           QStringLiteral("a BIN library holds the monochrome formats 0 to 3 "
                                          "only; use --txt for the NES and GBA formats"),
                           kExitUsage);
    case LibRunRefusal::NoExportFile:
    case LibRunRefusal::None:
        break;
    }
    return ReportError(kWhat, QStringLiteral("no library file"), kExitUsage);
}

} // namespace

int RunLibCommand(const QStringList &args) {
    LanguageAll texts;
    MakeOptions options = ParseMakeOptions(args, texts);
    const LibRequest request = ParseRequest(options.rest);
    if (request.help) {
        PrintLines(Help());
        return 0;
    }
    WarnOfSubstitutedFont(options, kWhat);
    const QString list = LoadList(request);

    LibRun run;
    run.format = request.txtPath.isEmpty() ? LibFormat::Bin : LibFormat::Txt;
    run.settings = options.settings;
    run.state.NameOfKerno = options.settings.NameOfKerno;
    run.fontFileName = request.txtPath;
    run.binPath = request.binPath;
    const LibRunRefusal refusal =
        CheckLibRun(run.format, run.settings.KernoFormat, GetCharCount(list), run.fontFileName);
    if (refusal != LibRunRefusal::None)
        return Refused(refusal);

    bool autoSize = true;
    run.cell = CellSettings(options, request, autoSize);
    WorkPicture picture;
    picture.ToMonochrome();
    const LibDialogView view =
        AutoShowFont(list, run.cell, autoSize, {run.settings, run.state, texts, run.now}, picture);
    run.cell.cellWidth = view.cellWidth;
    run.cell.cellHeight = view.cellHeight;
    if (run.format == LibFormat::Txt) // every entry's document has the cell's size
        WarnOfShortenedValues(view.minDocument.warnings, kWhat);
    run.header = {GetCharCount(list),
                  view.fontLine,
                  view.cellWidth,
                  view.cellHeight,
                  view.minDocument.state.DataSize,
                  request.align};

    LibProgress progress;
    LibRunHooks hooks;
    hooks.list = [&list] { return list; };
    hooks.progress = [&progress](int done, int total) { progress.Update(done, total); };
    hooks.stopMake = &gStopMake;
    gStopMake = false;
    InterruptStops interruptStops;
    const LibRunResult result = MakeFontLib(run, hooks, picture, texts);
    progress.Finish();

    if (options.save) {
        options.settings.NameOfKerno = result.state.NameOfKerno;
        SaveSettings(options.settingsPath, options.settings);
    }
    if (result.stopped)
        return ReportError(kWhat,
                           QStringLiteral("stopped after %1 of %2 entries; the library "
                                          "holds them")
                               .arg(result.entriesDone)
                               .arg(GetCharCount(list)),
                           kExitInterrupted);
    if (request.verify)
        return ReportVerification(kWhat, VerifyFontLib(run, list, result.entriesDone));
    return 0;
}
