#include "cmd_lib.h"

#include "base/core_error.h"
#include "cli_errors.h"
#include "cli_input.h"
#include "cli_io.h"
#include "files/write_file.h"
#include "make_options.h"
#include "run_progress.h"
#include "subcommand.h"

#include "base/grey_levels.h"
#include "batch/char_list.h"
#include "batch/lib_progress.h"
#include "batch/lib_request.h"
#include "batch/lib_sampling.h"
#include "cli_verify.h"
#include "decode/font_file_verify.h"
#include "decode/font_verify.h"
#include "fontfile/font_sheet.h"
#include "fontsource/char_set.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSize>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QString kWhat = QStringLiteral("lib");

// What `kerno lib` takes besides the shared options.
struct LibArgs {
    QString listFile;             ///< --list FILE
    bool gb2312 = false;          ///< --gb2312
    std::optional<QString> chars; ///< --chars TEXT
    QString txtPath;              ///< --txt FILE
    QString binPath;              ///< --bin FILE
    QString gfxPath;              ///< --gfxfont FILE
    QString bdfPath;              ///< --bdf FILE
    QString u8g2Path;             ///< --u8g2 FILE.c
    QString vlwPath;              ///< --vlw FILE.vlw (FILE.h: a C array)
    QString thingpulsePath;       ///< --thingpulse FILE.h
    QString sheetPath;            ///< --sheet FILE.png
    QString previewText;          ///< --preview TEXT FILE.png
    QString previewPath;
    QString lvglPath;         ///< --lvgl FILE.c
    QString lvglBinPath;      ///< --lvgl-bin FILE.bin
    bool noPrefilter = false; ///< --no-prefilter: LVGL's run-length code without it
    bool autoGiven = false;   ///< --auto given: a BDF of fixed cells
    LibAlign align = LibAlign::NoChange;
    std::optional<QSize> drawSize; ///< --draw-size WxH: "Auto Set" off, glyphs drawn at W x H
    int threads = 0;               ///< --threads N: worker threads, 0 one per core
    QString headerPath;            ///< --header FILE.h: the BIN library described in C
    bool verify = false;           ///< --verify: read the library back and compare every entry
    QString fixesPath;             ///< --fixes FILE: glyphs fixed by hand, put in place
    bool help = false;
    QStringList ranges;  ///< --range A-B,C (font files)
    QStringList symbols; ///< --symbols TEXT (font files)
    QStringList remaps;  ///< --remap FROM=>TO (font files)
    bool CodePoints() const { return !ranges.isEmpty() || !symbols.isEmpty() || !remaps.isEmpty(); }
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

LibArgs ParseRequest(const QStringList &rest) {
    LibArgs request;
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
        else if (arg == QLatin1String("--u8g2"))
            request.u8g2Path = TakeValue(rest, i);
        else if (arg == QLatin1String("--vlw"))
            request.vlwPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--thingpulse"))
            request.thingpulsePath = TakeValue(rest, i);
        else if (arg == QLatin1String("--sheet"))
            request.sheetPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--preview")) {
            request.previewText = TakeValue(rest, i);
            request.previewPath = TakeValue(rest, i);
        } else if (arg == QLatin1String("--lvgl"))
            request.lvglPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--lvgl-bin"))
            request.lvglBinPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--no-prefilter"))
            request.noPrefilter = true;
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
        else if (arg == QLatin1String("--fixes"))
            request.fixesPath = TakeValue(rest, i);
        else if (arg == QLatin1String("--range"))
            request.ranges << TakeValue(rest, i);
        else if (arg == QLatin1String("--symbols"))
            request.symbols << TakeValue(rest, i);
        else if (arg == QLatin1String("--remap"))
            request.remaps << TakeValue(rest, i);
        else
            throw UsageError(kWhat, QStringLiteral("unknown argument '%1'").arg(arg));
    }
    if (request.help)
        return request;
    const int lists =
        int(!request.listFile.isEmpty()) + int(request.gb2312) + int(request.chars.has_value());
    const bool recordLibrary = !request.txtPath.isEmpty() || !request.binPath.isEmpty();
    // Font files take a set of code points from any of the forms together.
    if (!recordLibrary && (request.CodePoints() || lists > 1)) {
        if (request.ranges.isEmpty() && request.symbols.isEmpty() && lists == 0)
            throw UsageError(QStringLiteral("--remap"),
                             QStringLiteral("remaps place glyphs of a set: give --range, "
                                            "--symbols, --list, --gb2312 or --chars too"));
    } else if (recordLibrary && request.CodePoints()) {
        throw UsageError(!request.ranges.isEmpty()    ? QStringLiteral("--range")
                         : !request.symbols.isEmpty() ? QStringLiteral("--symbols")
                                                      : QStringLiteral("--remap"),
                         QStringLiteral("TXT and BIN libraries take their list as it is "
                                        "(--list, --gb2312 or --chars); code point sets make "
                                        "font files"));
    } else if (lists != 1) {
        throw UsageError(kWhat, QStringLiteral("give exactly one of --list, --gb2312, --chars"));
    }
    const int outputs = int(!request.txtPath.isEmpty()) + int(!request.binPath.isEmpty()) +
                        int(!request.gfxPath.isEmpty()) + int(!request.bdfPath.isEmpty()) +
                        int(!request.u8g2Path.isEmpty()) + int(!request.vlwPath.isEmpty()) +
                        int(!request.thingpulsePath.isEmpty()) + int(!request.lvglPath.isEmpty()) +
                        int(!request.lvglBinPath.isEmpty());
    if (outputs != 1)
        throw UsageError(kWhat, QStringLiteral("give exactly one of --txt FILE, --bin FILE, "
                                               "--gfxfont FILE, --bdf FILE, --u8g2 FILE, "
                                               "--vlw FILE, --thingpulse FILE, --lvgl FILE, "
                                               "--lvgl-bin FILE"));
    if (!request.headerPath.isEmpty() && request.binPath.isEmpty())
        throw UsageError(QStringLiteral("--header"),
                         QStringLiteral("a header describes a BIN library: give --bin FILE"));
    if (request.verify)
        RefuseVerifyOfSpecialFile(request.txtPath.isEmpty() ? QStringLiteral("--bin")
                                                            : QStringLiteral("--txt"),
                                  request.txtPath.isEmpty() ? request.binPath : request.txtPath);
    return request;
}

// Each output's option, in the order the outputs are given to the run.
struct OutputOption {
    LibOutputKind kind;
    QString LibArgs::*path;
    const char *option;
};
const OutputOption kOutputOptions[] = {
    {LibOutputKind::Txt, &LibArgs::txtPath, "--txt"},
    {LibOutputKind::Bin, &LibArgs::binPath, "--bin"},
    {LibOutputKind::GfxFont, &LibArgs::gfxPath, "--gfxfont"},
    {LibOutputKind::Bdf, &LibArgs::bdfPath, "--bdf"},
    {LibOutputKind::U8g2, &LibArgs::u8g2Path, "--u8g2"},
    {LibOutputKind::Vlw, &LibArgs::vlwPath, "--vlw"},
    {LibOutputKind::ThingPulse, &LibArgs::thingpulsePath, "--thingpulse"},
    {LibOutputKind::Lvgl, &LibArgs::lvglPath, "--lvgl"},
    {LibOutputKind::LvglBin, &LibArgs::lvglBinPath, "--lvgl-bin"},
    {LibOutputKind::Header, &LibArgs::headerPath, "--header"},
};

QString OptionOf(LibOutputKind kind) {
    for (const OutputOption &output : kOutputOptions)
        if (output.kind == kind)
            return QLatin1String(output.option);
    return QString();
}

// The files of the run: what it reads, and each output given.
LibRequest FilesOfRun(const LibArgs &args, const MakeOptions &options) {
    LibRequest request;
    request.reads = {{QStringLiteral("the list file"), args.listFile},
                     {QStringLiteral("the settings file"), options.settingsPath},
                     {QStringLiteral("the fixes file"), args.fixesPath}};
    for (const FontChoice &font : options.fonts)
        if (!font.file.isEmpty())
            request.reads.push_back({QStringLiteral("a font file of the run"), font.file});
    for (const OutputOption &output : kOutputOptions)
        if (!(args.*output.path).isEmpty())
            request.outputs.push_back({output.kind, args.*output.path});
    return request;
}

// Refuses a run whose output is the list, the settings file or another output of the
// same run: one would be written over the other. Before anything is read or written.
void RefuseOutputsOverOtherFiles(const LibRequest &request) {
    const std::optional<LibFileClash> clash = FindLibFileClash(request);
    if (!clash)
        return;
    const LibOutput &output = request.outputs[size_t(clash->output)];
    const QString option = OptionOf(output.kind);
    if (clash->read >= 0)
        throw UsageError(option, QStringLiteral("'%1' is %2; the %3 would overwrite it")
                                     .arg(output.path, request.reads[size_t(clash->read)].what,
                                          output.kind == LibOutputKind::Header
                                              ? QStringLiteral("header")
                                              : QStringLiteral("library")));
    throw UsageError(
        option, QStringLiteral("'%1' is the file of %2 too; one output would overwrite the "
                               "other")
                    .arg(output.path, OptionOf(request.outputs[size_t(clash->otherOutput)].kind)));
}

// The LVGL fonts' own options, refused beside the other outputs.
void CheckLvglArgs(const LibArgs &args) {
    const bool lvgl = !args.lvglPath.isEmpty() || !args.lvglBinPath.isEmpty();
    if (lvgl || !args.noPrefilter)
        return;
    throw UsageError(QStringLiteral("--no-prefilter"),
                     QStringLiteral("applies to --lvgl and --lvgl-bin"));
}

// How a message names a font file format of bi-level glyphs.
QString BiLevelFormatName(LibOutputKind kind) {
    switch (kind) {
    case LibOutputKind::GfxFont:
        return QStringLiteral("GFXfont");
    case LibOutputKind::U8g2:
        return QStringLiteral("u8g2");
    case LibOutputKind::ThingPulse:
        return QStringLiteral("ThingPulse");
    default:
        return QStringLiteral("BDF");
    }
}

// Bits a pixel of a font file: LVGL's as --bpp says (1 unless given), the smooth font's
// coverage 8, and 1 for the formats of bi-level glyphs.
int FontFileDepth(const MakeOptions &options, LibOutputKind kind) {
    if (kind == LibOutputKind::Lvgl || kind == LibOutputKind::LvglBin)
        return options.bppGiven ? options.givenBpp : 1;
    return kind == LibOutputKind::Vlw ? 8 : 1;
}

// The font file formats take only some of the options.
void CheckFontFileArgs(const LibArgs &args, const MakeOptions &options, LibOutputKind kind) {
    const bool cellGiven = !options.render.autoSize || args.autoGiven;
    const QString option = OptionOf(kind);
    if (kind != LibOutputKind::Bdf && cellGiven)
        throw UsageError(option,
                         QStringLiteral("%1 glyphs are cropped to their ink; --cell "
                                        "and --auto apply to --txt, --bin and --bdf")
                             .arg(kind == LibOutputKind::GfxFont ? QStringLiteral("GFXfont")
                                  : kind == LibOutputKind::Lvgl || kind == LibOutputKind::LvglBin
                                      ? QStringLiteral("LVGL")
                                      : QStringLiteral("The font file's")));
    // Ink boxes are drawn whole, whatever the picture size; a font file is not read back.
    if (args.drawSize && !cellGiven)
        throw UsageError(option, QStringLiteral("--draw-size applies to cells: give --cell or "
                                                "--auto with --bdf, or use --txt or --bin"));
    if (args.verify && !CanVerifyFontFile(FontFileKindOf(kind)))
        throw UsageError(option, QStringLiteral("--verify reads back every output but --gfxfont, "
                                                "for which core has no reader"));
    for (const OutputOption &output : kOutputOptions)
        if (args.verify && output.kind == kind)
            RefuseVerifyOfSpecialFile(option, args.*output.path);
    const int depth = FontFileDepth(options, kind);
    if (options.bppGiven && options.givenBpp != depth)
        throw UsageError(option, kind == LibOutputKind::Vlw
                                     ? QStringLiteral("the smooth font holds 8-bit coverage: "
                                                      "--bpp %1 does not apply")
                                           .arg(options.givenBpp)
                                     : QStringLiteral("%1 glyphs hold 1 bit a pixel: --bpp %2 "
                                                      "applies to --txt, --bin, --lvgl and "
                                                      "--lvgl-bin")
                                           .arg(BiLevelFormatName(kind))
                                           .arg(options.givenBpp));
}

// Whether two paths name one file: the same file when both exist, else the same path.
bool SameFile(const QString &a, const QString &b) {
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// --sheet and --preview draw a font file that core reads back, into files of their own.
void CheckPictureArgs(const LibArgs &args, const LibRequest &request) {
    const bool sheet = !args.sheetPath.isEmpty(), preview = !args.previewPath.isEmpty();
    if (!sheet && !preview)
        return;
    const QString option = sheet ? QStringLiteral("--sheet") : QStringLiteral("--preview");
    const LibOutputKind kind = request.outputs.front().kind;
    if (!IsFontFileOutput(kind) || !HasFontFileReader(FontFileKindOf(kind)))
        throw UsageError(option, QStringLiteral("pictures are drawn of --u8g2, --vlw, "
                                                "--thingpulse, --lvgl and --lvgl-bin outputs"));
    std::vector<std::pair<QString, QString>> files = {
        {OptionOf(kind), request.outputs.front().path}};
    for (const LibReadFile &read : request.reads)
        files.push_back({read.what, read.path});
    const auto refuseClash = [&files](const QString &name, const QString &path) {
        for (const auto &[other, otherPath] : files)
            if (!otherPath.isEmpty() && SameFile(path, otherPath))
                throw UsageError(name,
                                 QStringLiteral("'%1' is the file of %2 too").arg(path, other));
        files.push_back({name, path});
    };
    if (sheet)
        refuseClash(QStringLiteral("--sheet"), args.sheetPath);
    if (preview)
        refuseClash(QStringLiteral("--preview"), args.previewPath);
}

void Tell(const QString &line);

// A font file's set of code points from every form given: ranges, symbols, the list,
// and the remapped codes; duplicates are told and taken once.
QString LoadCharSet(const LibArgs &args, LibRequest &request) {
    CharSetParts parts;
    parts.ranges = args.ranges;
    parts.remaps = args.remaps;
    if (!args.listFile.isEmpty())
        parts.texts << ReadListFile(args.listFile, kWhat);
    if (args.gb2312)
        parts.texts << LoadGb2312List();
    if (args.chars)
        parts.texts << *args.chars;
    parts.texts << args.symbols;
    CharSet set;
    try {
        set = BuildCharSet(parts);
    } catch (const CoreError &e) {
        const QString message = QString::fromStdString(e.what());
        if (message.startsWith(QLatin1String("--")))
            throw UsageError(message.section(u' ', 0, 0), message.section(u' ', 1));
        throw;
    }
    if (!set.duplicates.empty())
        Tell(QStringLiteral("warning: %1 character%2 given more than once, taken once: %3")
                 .arg(set.duplicates.size())
                 .arg(set.duplicates.size() == 1 ? "" : "s")
                 .arg(CodeListText(set.duplicates)));
    request.remap = set.remap;
    return CharSetList(set);
}

QString LoadList(const LibArgs &args) {
    if (args.chars)
        return NormalizeLineBreaks(*args.chars);
    if (args.gb2312)
        return LoadGb2312List();
    return ReadListFile(args.listFile, kWhat);
}

// The shared --cell names the library's cell here (make's "Auto Set" off); the glyphs
// are drawn as "Auto Set" does in the window unless --draw-size gives their picture.
void SetCell(const LibArgs &args, const MakeOptions &options, bool fontFile, LibRequest &request) {
    const bool cellGiven = !options.render.autoSize;
    request.cell.render = options.render;
    request.cell.align = args.align;
    request.cellChoice = cellGiven ? LibCellChoice::Given : LibCellChoice::Automatic;
    if (fontFile && !cellGiven && !args.autoGiven)
        request.cellChoice = LibCellChoice::InkBoxes;
    if (cellGiven) {
        if (options.render.width > kMaxLibCellSide || options.render.height > kMaxLibCellSide ||
            options.render.width < 1 || options.render.height < 1)
            throw UsageError(
                QStringLiteral("--cell"),
                QStringLiteral("a library cell is 1 x 1 to %1 x %1").arg(kMaxLibCellSide));
        request.cell.cellWidth = options.render.width;
        request.cell.cellHeight = options.render.height;
    }
    request.cell.render.autoSize = !args.drawSize;
    if (args.drawSize) {
        request.cell.render.width = args.drawSize->width();
        request.cell.render.height = args.drawSize->height();
    }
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

// What the run settled on before its first entry.
void TellStart(const LibRunStart &start, const QString &list) {
    if (start.autoCell && start.autoCell->proposedClips > 0) {
        const LibAutoCell &settled = *start.autoCell;
        Tell(QStringLiteral("--auto: the first %1 entries give %2 x %3 cells, which would "
                            "clip %4; taking %5 x %6")
                 .arg(std::min(kLibSampleCount, GetCharCount(list)))
                 .arg(settled.proposed.width)
                 .arg(settled.proposed.height)
                 .arg(LibGlyphCount(settled.proposedClips))
                 .arg(settled.cell.width)
                 .arg(settled.cell.height));
    }
    WarnOfShortenedValues(start.warnings, kWhat);
}

// The lines a library run ends with, and its exit status.
int ReportLibrary(Subcommand<LibArgs> &command, const LibOutcome &outcome, const QString &list) {
    const LibRunResult &result = outcome.result;
    Tell(LibClipLine(result.clipped, outcome.start.cellWidth, outcome.start.cellHeight));
    if (outcome.fixes)
        Tell(outcome.fixes->Line());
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
        return ReportError(kWhat,
                           QStringLiteral("stopped after %1 of %2 entries; the library "
                                          "holds them%3")
                               .arg(result.entriesDone)
                               .arg(GetCharCount(list))
                               .arg(command.request.headerPath.isEmpty()
                                        ? QString()
                                        : QStringLiteral(", and the header describes them only")),
                           InterruptStops::ExitStatus());
    if (outcome.verified)
        return ReportVerification(kWhat, *outcome.verified);
    return 0;
}

// A font file takes a bitmap font's glyphs as they are (no cells); TXT and BIN libraries
// place them in their cells, at 1 bit a pixel.
void CheckSources(const LibRequest &request, bool fontFile) {
    const bool bitmap = std::any_of(request.sources.begin(), request.sources.end(),
                                    [](const GlyphSource &s) { return s.IsBitmap(); });
    const QString option = bitmap ? QStringLiteral("--font-file") : QStringLiteral("--font");
    if (!fontFile && (bitmap || request.sources.size() > 1) && request.bpp > 1)
        throw UsageError(QStringLiteral("--bpp"),
                         QStringLiteral("grey levels are drawn from one outline font; a bitmap "
                                        "font or fonts merged make 1-bit records"));
    if (fontFile && bitmap && request.cellChoice != LibCellChoice::InkBoxes)
        throw UsageError(option, QStringLiteral("a bitmap font's glyphs are taken as they are: "
                                                "--cell and --auto do not apply"));
}

// Which font gave how many glyphs, and the characters none has, by code point.
void TellSources(const LibRequest &request, const LibOutcome &outcome) {
    const bool records = !IsFontFileOutput(request.outputs.front().kind);
    if (request.sources.size() > 1 || (records && !outcome.glyphsPerSource.empty())) {
        QStringList parts;
        for (size_t i = 0; i < request.sources.size(); ++i)
            parts << QStringLiteral("%1 from %2")
                         .arg(i < outcome.glyphsPerSource.size() ? outcome.glyphsPerSource[i] : 0)
                         .arg(request.sources[i].name);
        Tell(QStringLiteral("glyphs: ") + parts.join(QStringLiteral(", ")));
    }
    if (outcome.missing.empty())
        return;
    QStringList codes;
    for (const char32_t code : outcome.missing)
        codes << QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    Tell(QStringLiteral("warning: %1 character%2 no font has, %3: %4")
             .arg(outcome.missing.size())
             .arg(outcome.missing.size() == 1 ? "" : "s")
             .arg(records ? QStringLiteral("their records blank") : QStringLiteral("left out"))
             .arg(codes.join(u' ')));
}

// The lines a font file run ends with, and its exit status.
int ReportFontFile(const LibRequest &request, const LibOutcome &outcome) {
    TellSources(request, outcome);
    const bool gfx = request.outputs.front().kind == LibOutputKind::GfxFont;
    const bool cells = request.cellChoice != LibCellChoice::InkBoxes;
    QString summary = QStringLiteral("%1 glyphs").arg(outcome.glyphs);
    if (gfx)
        summary += QStringLiteral(" in %1 GFXfont struct%2")
                       .arg(outcome.structs)
                       .arg(outcome.structs == 1 ? "" : "s");
    else if (cells)
        summary += QStringLiteral(" in %1 x %2 cells")
                       .arg(outcome.start.cellWidth)
                       .arg(outcome.start.cellHeight);
    Tell(summary + QStringLiteral(": ") + request.outputs.front().path);
    if (!request.sheetPath.isEmpty())
        Tell(QStringLiteral("sheet of every glyph: ") + request.sheetPath);
    if (!request.previewPath.isEmpty()) {
        QStringList missing;
        for (const char32_t code : outcome.previewMissing)
            missing << QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
        Tell(QStringLiteral("preview: ") + request.previewPath +
             (missing.isEmpty() ? QString()
                                : QStringLiteral(" (no glyph for %1)").arg(missing.join(u' '))));
    }
    if (cells)
        Tell(
            LibClipLine(outcome.result.clipped, outcome.start.cellWidth, outcome.start.cellHeight));
    if (outcome.fixes)
        Tell(outcome.fixes->Line());
    if (outcome.result.stopped)
        return ReportError(kWhat,
                           QStringLiteral("stopped after %1 of %2 entries; the file holds "
                                          "their %3 glyphs")
                               .arg(outcome.result.entriesDone)
                               .arg(GetCharCount(request.list))
                               .arg(outcome.glyphs),
                           InterruptStops::ExitStatus());
    if (outcome.verified)
        return ReportVerification(kWhat, *outcome.verified);
    return 0;
}

// The run from the terminal: the progress bar and Ctrl+C from the first entry on.
LibOutcome RunFromTerminal(const LibRequest &request, const LanguageAll &texts) {
    std::optional<TerminalProgress> progress;
    std::optional<InterruptStops> interruptStops;
    LibRequestHooks hooks;
    hooks.run.progress = [&progress](int done, int total) { progress->Update(done, total); };
    hooks.run.stopMake = &InterruptStops::Stop();
    hooks.started = [&](const LibRunStart &start) {
        TellStart(start, request.list);
        progress.emplace();
        interruptStops.emplace();
    };
    WorkPicture picture;
    picture.ToMonochrome();
    LibOutcome outcome = RunLibRequest(request, hooks, picture, texts);
    interruptStops.reset();
    if (progress)
        progress->Finish();
    return outcome;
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
            "          (--txt FILE | --bin FILE | --gfxfont FILE.h | --bdf FILE.bdf |\n"
            "           --u8g2 FILE.c | --vlw FILE.vlw | --thingpulse FILE.h |\n"
            "           --lvgl FILE.c | --lvgl-bin FILE.bin)\n"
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
                {"--u8g2", "FILE.c",
                 "u8g2 font (a C array): each glyph cropped to its ink and\n"
                 "run-length coded, codes up to U+FFFF, 255 bytes a glyph;\n"
                 "FILE replaced at the end"},
                {"--vlw", "FILE.vlw",
                 "smooth font of the TFT drivers, 8-bit coverage a pixel;\n"
                 "a name ending in .h gives it as a C array; FILE replaced\n"
                 "at the end"},
                {"--thingpulse", "FILE.h",
                 "ThingPulse OLED font (SSD1306 library): codes up to 255,\n"
                 "glyphs as columns from the top of the line; FILE\n"
                 "replaced at the end"},
                {"--sheet", "FILE.png",
                 "with --u8g2, --vlw, --thingpulse, --lvgl or --lvgl-bin:\n"
                 "every glyph of the written file, read back from its bytes,\n"
                 "at true size and enlarged with its code point"},
                {"--preview", "TEXT FILE.png",
                 "with --u8g2, --vlw, --thingpulse, --lvgl or --lvgl-bin:\n"
                 "TEXT drawn with the written file's own advances, offsets\n"
                 "and line height"},
                {"--lvgl", "FILE.c",
                 "LVGL font as C source for LVGL 8 and 9: each glyph cropped\n"
                 "to its ink, named for LV_FONT_DECLARE after FILE; FILE\n"
                 "replaced at the end"},
                {"--lvgl-bin", "FILE.bin",
                 "LVGL binary font (head, cmap, loca, glyf), loaded at run\n"
                 "time; boxes over 255 px or bitmaps over 1 MB need LVGL's\n"
                 "LV_FONT_FMT_TXT_LARGE"},
                {"--no-prefilter", "",
                 "LVGL fonts with --compress: the run-length code without\n"
                 "XORing each row with the row above"},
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
                 "read the library or font file back, compare every entry\n"
                 "or glyph with what was drawn and print the CRC-32 (exit 1\n"
                 "naming a mismatch); not for --gfxfont"},
                {"--fixes", "FILE",
                 "put the glyphs fixed by hand in FILE (kerno fix) in place\n"
                 "of the rendered ones in every output; the run ends with\n"
                 "a line of the fixes applied and those that are stale"},
                {"--range", "A-B,C",
                 "font files: code points, as 0x4E00, U+4E00 or 19968, ranges\n"
                 "and single codes; with --symbols, --list, --chars and\n"
                 "--gb2312 one set, each character once (a pair one code)"},
                {"--symbols", "TEXT", "font files: these characters join the set"},
                {"--remap", "FROM=>TO",
                 "font files: the glyph of FROM placed at code TO\n"
                 "(0xF005=>0x1F450; several separated by commas)"},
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
    Subcommand<LibArgs> command;
    if (!OpenSubcommand(args, SharedOptions::Taken, ParseRequest, Help, command))
        return 0;
    const LibArgs &libArgs = command.request;
    const MakeOptions &options = command.options;
    LibRequest request = FilesOfRun(libArgs, options);
    RefuseOutputsOverOtherFiles(request);
    const bool fontFile = IsFontFileOutput(request.outputs.front().kind);
    // The shared --compress as given here, not as a settings file keeps it for documents.
    const bool compress = args.contains(QStringLiteral("--compress"));
    CheckLvglArgs(libArgs);
    if (fontFile)
        CheckFontFileArgs(libArgs, options, request.outputs.front().kind);
    CheckPictureArgs(libArgs, request);
    if (fontFile) {
        request.bpp = FontFileDepth(options, request.outputs.front().kind);
        request.hinting =
            request.bpp > 1 ? options.hinting.value_or(Hinting::Light) : Hinting::Mono;
    } else {
        RefuseLvglOnlyDepth(options);
        request.bpp = options.Bpp();
        request.hinting = options.GlyphHinting();
    }
    request.lvglCompression = !compress             ? LvglCompression::None
                              : libArgs.noPrefilter ? LvglCompression::Rle
                                                    : LvglCompression::RlePrefilter;
    if (request.outputs.front().kind != LibOutputKind::Lvgl &&
        request.outputs.front().kind != LibOutputKind::LvglBin)
        request.lvglCompression = LvglCompression::None; // the records' own compression
    if (libArgs.noPrefilter && !compress)
        throw UsageError(QStringLiteral("--no-prefilter"),
                         QStringLiteral("names LVGL's code without the row prefilter: give "
                                        "--compress too"));
    if (compress && (request.bpp == 1 || request.bpp == 8) &&
        request.lvglCompression != LvglCompression::None)
        throw UsageError(QStringLiteral("--compress"),
                         QStringLiteral("LVGL decodes compressed glyphs at 2, 3 and 4 bits a "
                                        "pixel only; give --bpp 2, 3 or 4"));
    request.sources = OpenFontSources(command.options);
    if (request.sources.empty() || !request.sources.front().IsBitmap())
        WarnOfSubstitutedFont(options, kWhat);
    const bool charSet = fontFile && (libArgs.CodePoints() ||
                                      int(!libArgs.listFile.isEmpty()) + int(libArgs.gb2312) +
                                              int(libArgs.chars.has_value()) >
                                          1);
    request.list = charSet ? LoadCharSet(libArgs, request) : LoadList(libArgs);
    SetCell(libArgs, options, fontFile, request);
    CheckSources(request, fontFile);
    request.settings = options.settings;
    request.state.NameOfKerno = options.settings.NameOfKerno;
    request.threads = libArgs.threads;
    request.verify = libArgs.verify;
    request.fixes = libArgs.fixesPath;
    request.sheetPath = libArgs.sheetPath;
    request.previewText = libArgs.previewText;
    request.previewPath = libArgs.previewPath;
    const LibOutcome outcome = RunFromTerminal(request, command.texts);
    if (outcome.refusal != LibRunRefusal::None)
        return Refused(outcome.refusal);
    if (fontFile)
        return ReportFontFile(request, outcome);
    TellSources(request, outcome);
    return ReportLibrary(command, outcome, request.list);
}
