#include "batch/lib_request.h"

#include "base/core_error.h"
#include "batch/char_list.h"
#include "batch/lib_header.h"
#include "batch/lib_sampling.h"
#include "batch/lib_sinks.h"
#include "decode/font_file_verify.h"
#include "fixes/fixes_file.h"
#include "fontfile/font_file_sink.h"
#include "fontsource/source_text.h"
#include "picture/work_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

// What a sink is made from.
struct SinkContext {
    const LibRun &run;
    const QString &list;
    const LanguageAll &texts;
    const FontFileRun &fontFile;
    const QString &path;
};

// The outputs: how each is named in a message, and its sink.
struct LibOutputKindInfo {
    LibOutputKind kind;
    const char *name;
    std::unique_ptr<LibSink> (*sink)(const SinkContext &);
};

const LibOutputKindInfo kLibOutputKinds[] = {
    {LibOutputKind::Txt, "the TXT library",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<TxtLibrarySink>(c.run, c.texts);
     }},
    {LibOutputKind::Bin, "the BIN library",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<BinLibrarySink>(c.path);
     }},
    {LibOutputKind::Header, "the header",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<LibHeaderSink>(c.path, c.run, c.list);
     }},
    {LibOutputKind::GfxFont, "the GFXfont header",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<FontFileSink>(c.fontFile);
     }},
    {LibOutputKind::Bdf, "the BDF file",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<FontFileSink>(c.fontFile);
     }},
    {LibOutputKind::U8g2, "the u8g2 font",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<FontFileSink>(c.fontFile);
     }},
    {LibOutputKind::Vlw, "the smooth font",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<FontFileSink>(c.fontFile);
     }},
    {LibOutputKind::ThingPulse, "the ThingPulse font",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<FontFileSink>(c.fontFile);
     }},
    {LibOutputKind::Lvgl, "the LVGL font",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<FontFileSink>(c.fontFile);
     }},
    {LibOutputKind::LvglBin, "the LVGL binary font",
     [](const SinkContext &c) -> std::unique_ptr<LibSink> {
         return std::make_unique<FontFileSink>(c.fontFile);
     }},
};

const LibOutputKindInfo &InfoOf(LibOutputKind kind) {
    for (const LibOutputKindInfo &info : kLibOutputKinds)
        if (info.kind == kind)
            return info;
    return kLibOutputKinds[0];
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

QString IdentityOrNone(const QString &path) {
    return path.isEmpty() ? QString() : FileIdentity(path);
}

LibFormat RecordFormat(LibOutputKind kind) {
    return kind == LibOutputKind::Txt ? LibFormat::Txt : LibFormat::Bin;
}

QString PathOf(const LibRequest &request, LibOutputKind kind) {
    for (const LibOutput &output : request.outputs)
        if (output.kind == kind)
            return output.path;
    return QString();
}

// The cell policy of an automatic cell: the proposal (the sampled entries' largest)
// unless a glyph further down the list would not fit it; then one that holds every glyph.
LibAutoCell SettleLibCell(const QString &list, const LibCellSettings &cell, int threads) {
    return SettleAutoCell(LibListFit::Measure(list, cell, threads), cell.cellWidth,
                          cell.cellHeight);
}

// The TXT header's font line for glyphs from sources: each font, in the order they are
// looked up, at the first one's size (a bitmap font's own).
QString SourcesFontLine(const std::vector<GlyphSource> &sources, const QFont &font,
                        const LanguageAll &texts) {
    QStringList names;
    for (const GlyphSource &source : sources)
        names << source.name;
    const int points = sources.front().IsBitmap()
                           ? qRound(sources.front().bitmap->info.pixelSize * 0.75)
                       : font.pointSize() > 0 ? font.pointSize()
                                              : qRound(font.pixelSize() * 0.75);
    return LibFontLine(names.join(QStringLiteral(" + ")), points, texts);
}

// A record library (TXT, BIN): the cell and the TXT header's values, sampled as the
// dialog samples them when the cell is automatic or the header is not given.
void SettleRecordLibrary(const LibRequest &request, LibRun &run, LibRunStart &start,
                         const LanguageAll &texts, WorkPicture &picture) {
    const bool automatic = request.cellChoice == LibCellChoice::Automatic;
    if (request.txtHeader)
        run.header = *request.txtHeader;
    if (!automatic && (run.format == LibFormat::Bin || request.txtHeader))
        return; // a given cell, and no TXT header to fill: nothing to sample
    const ConversionContext context{run.settings, run.state, texts, run.now};
    LibDialogView view = AutoShowFont(request.list, run.cell, automatic, context, picture);
    run.cell.cellWidth = view.cellWidth;
    run.cell.cellHeight = view.cellHeight;
    if (automatic) {
        start.autoCell = SettleLibCell(request.list, run.cell, run.threads);
        run.cell.cellWidth = start.autoCell->cell.width;
        run.cell.cellHeight = start.autoCell->cell.height;
        if (run.cell.cellWidth != view.cellWidth || run.cell.cellHeight != view.cellHeight)
            view = AutoShowFont(request.list, run.cell, false, context, picture);
    }
    if (run.format == LibFormat::Txt) // every entry's document has the cell's size
        start.warnings = view.minDocument.warnings;
    if (!request.txtHeader)
        run.header = {start.entryCount,
                      view.fontLine,
                      run.cell.cellWidth,
                      run.cell.cellHeight,
                      view.minDocument.state.DataSize,
                      run.cell.align};
    if (const std::vector<GlyphSource> *drawn = DrawnSources(run.cell.render);
        drawn && !request.txtHeader)
        run.header.fontLine = SourcesFontLine(*drawn, run.cell.render.font, texts);
}

// A font file of cells: an automatic cell is sampled and settled.
void SettleFontFileCell(const LibRequest &request, FontFileRun &run, LibRunStart &start,
                        WorkPicture &picture) {
    if (!run.cells || request.cellChoice != LibCellChoice::Automatic)
        return;
    const LibSample sample = SampleLibChars(request.list, run.cell, picture);
    run.cell.cellWidth = std::min(sample.maxWidth, kMaxLibCellSide);
    run.cell.cellHeight = std::min(sample.maxHeight, kMaxLibCellSide);
    start.autoCell = SettleLibCell(request.list, run.cell, run.threads);
    run.cell.cellWidth = start.autoCell->cell.width;
    run.cell.cellHeight = start.autoCell->cell.height;
}

// TXT and BIN libraries from bitmap fonts or fonts merged: every cell drawn by the
// sources' drawer, a bitmap glyph pixel for pixel in the cell. Grey levels are drawn from
// one outline font only.
void DrawRecordsFromSources(const LibRequest &request, LibRun &run) {
    const bool needed = NeedsSourceDrawer(request.sources);
    if ((needed || DrawnSources(run.cell.render)) && run.cell.bpp > 1)
        throw CoreError("Grey levels are drawn from one outline font; a bitmap font or fonts "
                        "merged make 1-bit records");
    if (needed)
        run.cell.render.drawer = MakeSourceDrawer(request.sources);
}

// The glyphs each source gave a record library, and what none has.
void TallyRecordSources(const LibRun &run, const QString &list, LibOutcome &outcome) {
    const auto *drawer = dynamic_cast<const SourceTextDrawer *>(run.cell.render.drawer.get());
    if (!drawer)
        return;
    SourceTally tally = TallyListSources(*drawer, list, outcome.result.entriesDone);
    outcome.glyphsPerSource = std::move(tally.perSource);
    outcome.missing = std::move(tally.missing);
}

LibRunHooks RunHooks(const LibRequest &request, const LibRequestHooks &hooks) {
    LibRunHooks run = hooks.run;
    if (!run.list)
        run.list = [&request] { return request.list; };
    return run;
}

} // namespace

bool IsFontFileOutput(LibOutputKind kind) {
    return kind == LibOutputKind::GfxFont || kind == LibOutputKind::Bdf ||
           kind == LibOutputKind::U8g2 || kind == LibOutputKind::Vlw ||
           kind == LibOutputKind::ThingPulse || kind == LibOutputKind::Lvgl ||
           kind == LibOutputKind::LvglBin;
}

FontFileKind FontFileKindOf(LibOutputKind kind) {
    switch (kind) {
    case LibOutputKind::U8g2:
        return FontFileKind::U8g2;
    case LibOutputKind::Vlw:
        return FontFileKind::Vlw;
    case LibOutputKind::ThingPulse:
        return FontFileKind::ThingPulse;
    case LibOutputKind::Lvgl:
        return FontFileKind::LvglC;
    case LibOutputKind::LvglBin:
        return FontFileKind::LvglBin;
    case LibOutputKind::GfxFont:
        return FontFileKind::GfxFont;
    case LibOutputKind::Bdf:
    case LibOutputKind::Txt: // not font files
    case LibOutputKind::Bin:
    case LibOutputKind::Header:
        break;
    }
    return FontFileKind::Bdf;
}

std::optional<LibFileClash> FindLibFileClash(const LibRequest &request) {
    std::vector<QString> reads, outputs;
    for (const LibReadFile &read : request.reads)
        reads.push_back(IdentityOrNone(read.path));
    for (const LibOutput &output : request.outputs)
        outputs.push_back(IdentityOrNone(output.path));
    for (size_t out = 0; out < outputs.size(); ++out) {
        if (outputs[out].isEmpty())
            continue;
        for (size_t read = 0; read < reads.size(); ++read)
            if (reads[read] == outputs[out])
                return LibFileClash{int(out), int(read), -1};
        for (size_t other = 0; other < out; ++other)
            if (outputs[other] == outputs[out])
                return LibFileClash{int(out), -1, int(other)};
    }
    return std::nullopt;
}

QString LibFileClashLine(const LibRequest &request, const LibFileClash &clash) {
    const LibOutput &output = request.outputs[size_t(clash.output)];
    const QString name = QLatin1String(InfoOf(output.kind).name);
    if (clash.read >= 0)
        return QStringLiteral("'%1' is %2; %3 would overwrite it")
            .arg(output.path, request.reads[size_t(clash.read)].what, name);
    return QStringLiteral("'%1' is the file of %2 too; one output would overwrite the other")
        .arg(output.path,
             QLatin1String(InfoOf(request.outputs[size_t(clash.otherOutput)].kind).name));
}

// Bits a pixel of the levels a font file holds: LVGL's as asked, the smooth font's 8,
// and 1 for the others.
static int WrittenDepth(const FontFileRun &run) {
    if (run.kind == FontFileKind::LvglC || run.kind == FontFileKind::LvglBin)
        return run.lvgl.bpp;
    return run.kind == FontFileKind::Vlw ? 8 : 1;
}

LibOutcome RunLibRequest(const LibRequest &request, const LibRequestHooks &hooks,
                         WorkPicture &picture, const LanguageAll &texts) {
    LibOutcome outcome;
    outcome.clash = FindLibFileClash(request);
    if (outcome.clash || request.outputs.empty())
        return outcome;
    // A fixes file that cannot be read or is malformed stops the run before it starts.
    const std::optional<FixesFile> fixes =
        request.fixes.isEmpty() ? std::nullopt : std::optional(ReadFixesFile(request.fixes));
    const LibOutputKind kind = request.outputs.front().kind;
    const bool fontFile = IsFontFileOutput(kind);
    LibRunStart &start = outcome.start;
    start.entryCount = GetCharCount(request.list);

    LibRun run;
    FontFileRun fontFileRun;
    // The window's font may be a drawer of sources: the font file draws from them itself.
    std::vector<GlyphSource> sources = request.sources;
    if (const std::vector<GlyphSource> *drawn = DrawnSources(request.cell.render);
        drawn && sources.empty())
        sources = *drawn;
    if (fontFile) {
        fontFileRun.kind = FontFileKindOf(kind);
        fontFileRun.lvgl = {request.bpp, request.lvglCompression};
        fontFileRun.path = request.outputs.front().path;
        fontFileRun.cell = request.cell;
        fontFileRun.cell.bpp = request.bpp;
        fontFileRun.cell.hinting = request.hinting;
        fontFileRun.cells = request.cellChoice != LibCellChoice::InkBoxes;
        fontFileRun.threads = request.threads;
        fontFileRun.sheetPath = request.sheetPath;
        fontFileRun.previewPath = request.previewPath;
        fontFileRun.previewText = request.previewText;
        fontFileRun.cell.render.drawer = nullptr;
        fontFileRun.sources = sources;
        fontFileRun.remap = request.remap;
        fontFileRun.keepWritten = request.verify;
        SettleFontFileCell(request, fontFileRun, start, picture);
        run = FontFileLibRun(fontFileRun);
    } else {
        run.format = RecordFormat(kind);
        run.cell = request.cell;
        run.settings = request.settings;
        run.settings.KernoBpp = request.bpp;
        run.cell.bpp = request.bpp;
        run.cell.hinting = request.hinting;
        run.state = request.state;
        run.fontFileName = PathOf(request, LibOutputKind::Txt);
        run.binPath = PathOf(request, LibOutputKind::Bin);
        run.now = request.now;
        run.threads = request.threads;
        DrawRecordsFromSources(request, run);
        outcome.refusal =
            CheckLibRun(run.format, run.settings.KernoFormat, start.entryCount, run.fontFileName);
        if (outcome.refusal != LibRunRefusal::None)
            return outcome;
        SettleRecordLibrary(request, run, start, texts, picture);
    }
    start.cellWidth = run.cell.cellWidth;
    start.cellHeight = run.cell.cellHeight;
    if (fixes) {
        // Planned on the settled cell; every cell made from here on carries the fixes.
        FixTarget target;
        target.cells = !fontFile || fontFileRun.cells;
        target.codeUnits = !fontFile;
        target.depth = request.bpp;
        target.hinting = request.hinting;
        FixPlan plan =
            PlanFixes(*fixes, request.list, fontFile ? fontFileRun.cell : run.cell, target);
        run.cell.fixes = plan.glyphs;
        fontFileRun.cell.fixes = plan.glyphs;
        outcome.fixes = std::move(plan.report);
    }

    std::vector<std::unique_ptr<LibSink>> owned;
    for (const LibOutput &output : request.outputs)
        owned.push_back(
            InfoOf(output.kind).sink({run, request.list, texts, fontFileRun, output.path}));
    std::vector<LibSink *> sinks;
    for (const auto &sink : owned)
        sinks.push_back(sink.get());
    if (hooks.started)
        hooks.started(start);
    outcome.result = RunLibSinks(run, RunHooks(request, hooks), picture, sinks);
    if (fontFile) {
        const auto &sink = static_cast<const FontFileSink &>(*owned.front());
        outcome.glyphs = sink.GlyphCount();
        outcome.structs = sink.StructCount();
        outcome.previewMissing = sink.PreviewMissing();
        outcome.glyphsPerSource = sink.GlyphsPerSource();
        outcome.missing = sink.Missing();
        if (!fontFileRun.cells)
            outcome.result.clipped = 0;
        if (request.verify && sink.GlyphCount() > 0)
            outcome.verified = VerifyFontFile(fontFileRun.kind, fontFileRun.path,
                                              sink.WrittenGlyphs(), WrittenDepth(fontFileRun));
    } else {
        TallyRecordSources(run, request.list, outcome);
    }
    if (!fontFile && request.verify) {
        outcome.verified = VerifyFontLib(run, request.list, outcome.result.entriesDone,
                                         outcome.result.txtStart, request.bpp);
    }
    return outcome;
}
