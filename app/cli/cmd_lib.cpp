#include "cmd_lib.h"

#include "cli_errors.h"
#include "cli_input.h"
#include "cli_io.h"
#include "files/write_file.h"
#include "make_options.h"
#include "run_progress.h"
#include "subcommand.h"

#include "batch/char_list.h"
#include "batch/font_file_run.h"
#include "batch/font_lib_run.h"
#include "batch/lib_fit.h"
#include "batch/lib_header.h"
#include "batch/lib_progress.h"
#include "batch/lib_sampling.h"
#include "cli_verify.h"
#include "decode/font_verify.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSize>

#include <algorithm>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

const QString kWhat = QStringLiteral("lib");

// What `kerno lib` takes besides the shared options.
struct LibRequest {
    QString listFile;             ///< --list FILE
    bool gb2312 = false;          ///< --gb2312
    std::optional<QString> chars; ///< --chars TEXT
    QString txtPath;              ///< --txt FILE
    QString binPath;              ///< --bin FILE
    QString gfxPath;              ///< --gfxfont FILE
    QString bdfPath;              ///< --bdf FILE
    bool autoGiven = false;       ///< --auto given: a BDF of fixed cells
    LibAlign align = LibAlign::NoChange;
    std::optional<QSize> drawSize; ///< --draw-size WxH: "Auto Set" off, glyphs drawn at W x H
    int threads = 0;               ///< --threads N: worker threads, 0 one per core
    QString headerPath;            ///< --header FILE.h: the BIN library described in C
    bool verify = false;           ///< --verify: read the library back and compare every entry
    bool help = false;
};

QStringList Help() {
    return CommandHelp(LibCommandUsage());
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

QSize SizeFromText(const QString &option, const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const QSize size = match.hasMatch()
                           ? QSize(match.captured(1).toInt(), match.captured(2).toInt())
                           : QSize(-1, -1);
    if (size.width() < 1 || size.height() < 1 || size.width() > 1000 || size.height() > 1000)
        throw UsageError(option,
                         QStringLiteral("'%1' is not WxH with each side 1..1000").arg(text));
    return size;
}

int ThreadsFromText(const QString &option, const QString &text) {
    bool ok = false;
    const int threads = text.toInt(&ok);
    if (!ok || threads < 1 || threads > 64)
        throw UsageError(option, QStringLiteral("'%1' is not a thread count 1..64").arg(text));
    return threads;
}

LibRequest ParseRequest(const QStringList &rest) {
    LibRequest request;
    for (int i = 0; i < rest.size(); ++i) {
        const QString &arg = rest[i];
        // An option the usage table leaves out is refused, so --help names every option.
        const bool helpAsked = arg == QLatin1String("--help") || arg == QLatin1String("-h");
        if (!helpAsked && !ListsOption(LibCommandUsage(), arg))
            throw UsageError(kWhat, QStringLiteral("unknown argument '%1'").arg(arg));
        if (helpAsked)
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
        else if (arg == QLatin1String("--gfxfont"))
            request.gfxPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--bdf"))
            request.bdfPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--auto"))
            request.autoGiven = true; // the default; --cell turns it off
        else if (arg == QLatin1String("--align"))
            request.align = AlignFromText(TakeValue(rest, i));
        else if (arg == QLatin1String("--header"))
            request.headerPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--threads"))
            request.threads = ThreadsFromText(arg, TakeValue(rest, i));
        else if (arg == QLatin1String("--draw-size"))
            request.drawSize = SizeFromText(arg, TakeValue(rest, i));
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
    const int outputs = int(!request.txtPath.isEmpty()) + int(!request.binPath.isEmpty()) +
                        int(!request.gfxPath.isEmpty()) + int(!request.bdfPath.isEmpty());
    if (outputs != 1)
        throw UsageError(kWhat, QStringLiteral("give exactly one of --txt FILE, --bin FILE, "
                                               "--gfxfont FILE, --bdf FILE"));
    if (!request.headerPath.isEmpty() && request.binPath.isEmpty())
        throw UsageError(QStringLiteral("--header"),
                         QStringLiteral("a header describes a BIN library: give --bin FILE"));
    if (request.verify)
        RefuseVerifyOfSpecialFile(request.txtPath.isEmpty() ? QStringLiteral("--bin")
                                                            : QStringLiteral("--txt"),
                                  request.txtPath.isEmpty() ? request.binPath : request.txtPath);
    return request;
}

// What names a file whatever the spelling: its device and inode when it exists (links,
// "./" and hard links alike), else the path with its links and its folder resolved.
QString FileIdentity(const QString &path) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return QStringLiteral("inode %1:%2")
            .arg(qulonglong(info.st_dev))
            .arg(qulonglong(info.st_ino));
    QString target = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops) // a dangling link
        target = QFileInfo(target).symLinkTarget();
    const QFileInfo file(target);
    const QString folder = file.absoluteDir().canonicalPath();
    return QStringLiteral("path ") + (folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath())
                                                       : folder + u'/' + file.fileName());
}

// Refuses a run whose output is the list, the settings file or another output of the
// same run: one would be written over the other. Before anything is read or written.
void RefuseOutputsOverOtherFiles(const LibRequest &request, const MakeOptions &options) {
    struct Named {
        QString option;
        QString path;
        QString what; // how a message names it; empty: an output of the run
    };
    const std::vector<Named> files = {
        {QStringLiteral("--list"), request.listFile, QStringLiteral("the list file")},
        {QStringLiteral("--settings"), options.settingsPath, QStringLiteral("the settings file")},
        {QStringLiteral("--txt"), request.txtPath, {}},
        {QStringLiteral("--bin"), request.binPath, {}},
        {QStringLiteral("--gfxfont"), request.gfxPath, {}},
        {QStringLiteral("--bdf"), request.bdfPath, {}},
        {QStringLiteral("--header"), request.headerPath, {}},
    };
    std::vector<QString> identities;
    for (const Named &file : files)
        identities.push_back(file.path.isEmpty() ? QString() : FileIdentity(file.path));
    for (size_t out = 0; out < files.size(); ++out) {
        if (!files[out].what.isEmpty() || files[out].path.isEmpty())
            continue;
        for (size_t other = 0; other < out; ++other) {
            if (identities[other].isEmpty() || identities[other] != identities[out])
                continue;
            const Named &o = files[other];
            throw UsageError(
                files[out].option,
                o.what.isEmpty()
                    ? QStringLiteral("'%1' is the file of %2 too; one output would overwrite the "
                                     "other")
                          .arg(files[out].path, o.option)
                    : QStringLiteral("'%1' is %2; the %3 would overwrite it")
                          .arg(files[out].path, o.what,
                               files[out].option == QLatin1String("--header")
                                   ? QStringLiteral("header")
                                   : QStringLiteral("library")));
        }
    }
}

QString LoadList(const LibRequest &request) {
    if (request.chars)
        return NormalizeLineBreaks(*request.chars);
    if (request.gb2312)
        return LoadGb2312List();
    return ReadListFile(request.listFile, kWhat);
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
        if (options.render.width > kMaxLibCellSide || options.render.height > kMaxLibCellSide ||
            options.render.width < 1 || options.render.height < 1)
            throw UsageError(
                QStringLiteral("--cell"),
                QStringLiteral("a library cell is 1 x 1 to %1 x %1").arg(kMaxLibCellSide));
        cell.cellWidth = options.render.width;
        cell.cellHeight = options.render.height;
        cell.render.autoSize = true;
    }
    if (request.drawSize) {
        cell.render.autoSize = false;
        cell.render.width = request.drawSize->width();
        cell.render.height = request.drawSize->height();
    }
    return cell;
}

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

// A note on stderr, in the form of kerno's other messages.
void Tell(const QString &line) {
    ReportError(kWhat, line, 0);
}

// A run made ready: the list, the run's settings with its cell, and the picture
// holding what the sampling left.
struct PreparedLib {
    QString list;
    LibRun run;
    WorkPicture picture;
};

// The cell of an automatic size: the sampled one, unless a glyph further down the
// list would not fit it; then one that holds every glyph, said on stderr.
void SettleAutoSize(const QString &list, int threads, LibCellSettings &cell) {
    const LibAutoCell settled =
        SettleAutoCell(LibListFit::Measure(list, cell, threads), cell.cellWidth, cell.cellHeight);
    if (settled.proposedClips > 0)
        Tell(QStringLiteral("--auto: the first %1 entries give %2 x %3 cells, which would "
                            "clip %4; taking %5 x %6")
                 .arg(std::min(kLibSampleCount, GetCharCount(list)))
                 .arg(settled.proposed.width)
                 .arg(settled.proposed.height)
                 .arg(LibGlyphCount(settled.proposedClips))
                 .arg(settled.cell.width)
                 .arg(settled.cell.height));
    cell.cellWidth = settled.cell.width;
    cell.cellHeight = settled.cell.height;
}

// Everything before the first entry: the list, the refusals, the cell (sampled and
// settled under --auto) and the TXT header's values.
LibRunRefusal PrepareLib(const Subcommand<LibRequest> &command, PreparedLib &prepared) {
    const LibRequest &request = command.request;
    const MakeOptions &options = command.options;
    WarnOfSubstitutedFont(options, kWhat);
    prepared.list = LoadList(request);
    LibRun &run = prepared.run;
    run.format = request.txtPath.isEmpty() ? LibFormat::Bin : LibFormat::Txt;
    run.settings = options.settings;
    run.state.NameOfKerno = options.settings.NameOfKerno;
    run.fontFileName = request.txtPath;
    run.binPath = request.binPath;
    run.threads = request.threads;
    const int count = GetCharCount(prepared.list);
    const LibRunRefusal refusal =
        CheckLibRun(run.format, run.settings.KernoFormat, count, run.fontFileName);
    if (refusal != LibRunRefusal::None)
        return refusal;

    bool autoSize = true;
    run.cell = CellSettings(options, request, autoSize);
    prepared.picture.ToMonochrome();
    if (run.format == LibFormat::Bin && !autoSize)
        return LibRunRefusal::None; // a given cell, and no TXT header to fill: nothing to sample
    const ConversionContext context{run.settings, run.state, command.texts, run.now};
    LibDialogView view = AutoShowFont(prepared.list, run.cell, autoSize, context, prepared.picture);
    run.cell.cellWidth = view.cellWidth;
    run.cell.cellHeight = view.cellHeight;
    if (autoSize) {
        SettleAutoSize(prepared.list, run.threads, run.cell);
        if (run.cell.cellWidth != view.cellWidth || run.cell.cellHeight != view.cellHeight)
            view = AutoShowFont(prepared.list, run.cell, false, context, prepared.picture);
    }
    if (run.format == LibFormat::Txt) // every entry's document has the cell's size
        WarnOfShortenedValues(view.minDocument.warnings, kWhat);
    run.header = {count,
                  view.fontLine,
                  run.cell.cellWidth,
                  run.cell.cellHeight,
                  view.minDocument.state.DataSize,
                  request.align};
    return LibRunRefusal::None;
}

// The hooks of a run from the terminal: a fixed list, the progress bar, Ctrl+C.
// `list` and `progress` outlive the run.
LibRunHooks TerminalRunHooks(const QString &list, TerminalProgress &progress) {
    LibRunHooks hooks;
    hooks.list = [&list] { return list; };
    hooks.progress = [&progress](int done, int total) { progress.Update(done, total); };
    hooks.stopMake = &InterruptStops::Stop();
    return hooks;
}

// The run itself, its progress bar, Ctrl+C, and the lines it ends with.
int RunPreparedLib(Subcommand<LibRequest> &command, PreparedLib &prepared) {
    TerminalProgress progress;
    const LibRunHooks hooks = TerminalRunHooks(prepared.list, progress);
    std::optional<LibHeaderSink> header;
    if (!command.request.headerPath.isEmpty())
        header.emplace(command.request.headerPath, prepared.run, prepared.list);
    std::vector<LibSink *> moreSinks;
    if (header)
        moreSinks.push_back(&*header);
    LibRunResult result;
    {
        InterruptStops interruptStops;
        result = MakeFontLib(prepared.run, hooks, prepared.picture, command.texts, moreSinks);
    }
    progress.Finish();

    const LibCellSettings &cell = prepared.run.cell;
    Tell(LibClipLine(result.clipped, cell.cellWidth, cell.cellHeight));
    const QString sizes = LibSizesLine(result.entriesDone, result.rawBytes, result.compressedBytes,
                                       result.grownRecords);
    if (!sizes.isEmpty())
        Tell(sizes);
    MakeOptions &options = command.options;
    if (options.save) {
        options.settings.NameOfKerno = result.state.NameOfKerno;
        SaveSettings(options.settingsPath, options.settings);
    }
    if (result.stopped)
        return ReportError(
            kWhat,
            QStringLiteral("stopped after %1 of %2 entries; the library "
                           "holds them%3")
                .arg(result.entriesDone)
                .arg(GetCharCount(prepared.list))
                .arg(header ? QStringLiteral(", and the header describes them only") : QString()),
            InterruptStops::ExitStatus());
    if (command.request.verify)
        return ReportVerification(
            kWhat, VerifyFontLib(prepared.run, prepared.list, result.entriesDone, result.txtStart));
    return 0;
}

// A GFXfont header or a BDF file from the list's characters.
int RunFontFile(Subcommand<LibRequest> &command) {
    const LibRequest &request = command.request;
    const MakeOptions &options = command.options;
    FontFileRun run;
    run.kind = request.gfxPath.isEmpty() ? FontFileKind::Bdf : FontFileKind::GfxFont;
    run.path = request.gfxPath.isEmpty() ? request.bdfPath : request.gfxPath;
    const bool cellGiven = !options.render.autoSize || request.autoGiven;
    const QString option =
        run.kind == FontFileKind::GfxFont ? QStringLiteral("--gfxfont") : QStringLiteral("--bdf");
    if (run.kind == FontFileKind::GfxFont && cellGiven)
        throw UsageError(option, QStringLiteral("GFXfont glyphs are cropped to their ink; --cell "
                                                "and --auto apply to --txt, --bin and --bdf"));
    // Ink boxes are drawn whole, whatever the picture size; a font file is not read back.
    if (request.drawSize && !cellGiven)
        throw UsageError(option, QStringLiteral("--draw-size applies to cells: give --cell or "
                                                "--auto with --bdf, or use --txt or --bin"));
    if (request.verify)
        throw UsageError(option, QStringLiteral("--verify reads back --txt and --bin libraries "
                                                "only"));
    WarnOfSubstitutedFont(options, kWhat);
    const QString list = LoadList(request);
    bool autoSize = true;
    run.cell = CellSettings(options, request, autoSize);
    run.cells = cellGiven;
    run.threads = request.threads;
    WorkPicture picture;
    picture.ToMonochrome();
    if (run.cells && autoSize) {
        const LibSample sample = SampleLibChars(list, run.cell, picture);
        run.cell.cellWidth = std::min(sample.maxWidth, kMaxLibCellSide);
        run.cell.cellHeight = std::min(sample.maxHeight, kMaxLibCellSide);
        SettleAutoSize(list, request.threads, run.cell);
    }

    TerminalProgress progress;
    const LibRunHooks hooks = TerminalRunHooks(list, progress);
    FontFileResult result;
    {
        InterruptStops interruptStops;
        result = MakeFontFile(run, hooks, picture);
    }
    progress.Finish();

    QString summary = QStringLiteral("%1 glyphs").arg(result.glyphs);
    if (run.kind == FontFileKind::GfxFont)
        summary += QStringLiteral(" in %1 GFXfont struct%2")
                       .arg(result.structs)
                       .arg(result.structs == 1 ? "" : "s");
    else if (run.cells)
        summary +=
            QStringLiteral(" in %1 x %2 cells").arg(run.cell.cellWidth).arg(run.cell.cellHeight);
    Tell(summary + QStringLiteral(": ") + run.path);
    if (run.cells)
        Tell(LibClipLine(result.clipped, run.cell.cellWidth, run.cell.cellHeight));
    if (result.stopped)
        return ReportError(kWhat,
                           QStringLiteral("stopped after %1 of %2 entries; the file holds "
                                          "their %3 glyphs")
                               .arg(result.entriesDone)
                               .arg(GetCharCount(list))
                               .arg(result.glyphs),
                           InterruptStops::ExitStatus());
    return 0;
}

} // namespace

const CommandUsage &LibCommandUsage() {
    static const CommandUsage usage = [] {
        std::vector<OptionUsage> shared = MakeOptionsUsage();
        // lib takes its own --cell: the library cell.
        shared.erase(std::remove_if(shared.begin(), shared.end(),
                                    [](const OptionUsage &o) { return o.name == "--cell"; }),
                     shared.end());
        QStringList aligns;
        for (const LibAlignName &name : kLibAlignNames)
            aligns << QLatin1String(name.key);
        return CommandUsage{
            "lib",
            "a font library of a whole character set",
            "kerno lib (--list FILE | --gb2312 | --chars TEXT)\n"
            "          (--txt FILE | --bin FILE | --gfxfont FILE.h | --bdf FILE.bdf)\n"
            "          [--cell WxH | --auto] [--align A] [--header FILE.h] [options]",
            "Renders every entry of a character list into a font library: a source file\n"
            "of one document per character (TXT, appended to FILE) or a flat file of one\n"
            "record per character (BIN, monochrome formats 0 to 3). Each UTF-16 code unit\n"
            "of the list is one entry; a line break is two (CR and LF).",
            {
                {"--list", "FILE", "the list: UTF-8, GB18030 or UTF-16 (mark or not)"},
                {"--gb2312", "",
                 "the GB2312 list: 8,178 entries, code (hi,lo) at\n"
                 "record (hi-0xA1)*94 + (lo-0xA1)"},
                {"--chars", "TEXT", "the list given on the command line"},
                {"--txt", "FILE", "TXT library: header and blocks appended to FILE"},
                {"--bin", "FILE", "BIN library: FILE replaced when the run ends"},
                {"--gfxfont", "FILE.h",
                 "GFXfont header: each glyph cropped to its ink, codes\n"
                 "up to U+FFFF, large or sparse sets as several structs\n"
                 "with a lookup function; FILE replaced at the end"},
                {"--bdf", "FILE.bdf",
                 "BDF 2.1 file of ink boxes; with --cell or --auto every\n"
                 "glyph is the library cell; FILE replaced at the end"},
                {"--header", "FILE.h",
                 "with --bin: a C header describing the library (record\n"
                 "count and size, cell, scan, CRC-32, font, a lookup of\n"
                 "GB2312 codes); FILE replaced at the end"},
                {"--cell", "WxH", "cell size, 0..500 each"},
                {"--auto", "",
                 "the cell of the largest of the first 49 glyphs, made larger\n"
                 "when a glyph further down would be cut (default)"},
                {"--align", "A",
                 "center, top-left, bottom-left, top-right, bottom-right\n"
                 "or none (default: the glyph stays where it is drawn)",
                 aligns.join(u' ')},
                {"--draw-size", "WxH",
                 "draw each glyph into a W x H picture before the cell is\n"
                 "made, as the window does with \"Auto Set\" off (default:\n"
                 "the picture is sized to the glyph, \"Auto Set\")"},
                {"--threads", "N", "worker threads making cells (default: one per core)"},
                {"--verify", "",
                 "read the library back, compare every entry with its glyph\n"
                 "and print the CRC-32 (exit 1 naming a mismatch)"},
            },
            "Ctrl+C stops the run after the entry in progress; the library keeps the\n"
            "finished entries. Every run ends with a line on stderr saying how many\n"
            "glyphs the cell clipped and what the records come to. Options shared\n"
            "with kerno make:",
            shared,
        };
    }();
    return usage;
}

int RunLibCommand(const QStringList &args) {
    Subcommand<LibRequest> command;
    if (!OpenSubcommand(args, SharedOptions::Taken, ParseRequest, Help, command))
        return 0;
    RefuseOutputsOverOtherFiles(command.request, command.options);
    if (!command.request.gfxPath.isEmpty() || !command.request.bdfPath.isEmpty())
        return RunFontFile(command);
    PreparedLib prepared;
    const LibRunRefusal refusal = PrepareLib(command, prepared);
    if (refusal != LibRunRefusal::None)
        return Refused(refusal);
    return RunPreparedLib(command, prepared);
}
