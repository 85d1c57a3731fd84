#include "fontfile/font_file_sink.h"

#include "base/core_error.h"
#include "base/thread_object.h"
#include "batch/char_list.h"
#include "files/write_file.h"
#include "fixes/fixed_glyphs.h"
#include "fontfile/bdf_writer.h"
#include "fontfile/font_sheet.h"
#include "fontfile/gfxfont_writer.h"
#include "fontfile/lvgl_bin_writer.h"
#include "fontfile/lvgl_writer.h"
#include "fontfile/thingpulse_writer.h"
#include "fontfile/u8g2_writer.h"
#include "fontfile/vlw_writer.h"
#include "picture/work_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRawFont>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

bool IsGlyphCode(char32_t code) {
    return QChar::category(code) != QChar::Other_Control;
}

InkGlyph CellGlyph(char32_t code, WorkPicture &cell, int ascent) {
    InkGlyph glyph;
    glyph.code = code;
    glyph.width = cell.Width();
    glyph.height = cell.Height();
    glyph.yOffset = -ascent;
    glyph.xAdvance = cell.Width();
    glyph.rows = cell.ExportPacked();
    return glyph;
}

uint64_t NextSinkId() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// A glyph made ahead, left in the entry for Take.
struct PreparedGlyph {
    InkGlyph glyph;
    int source = 0; ///< with sources: the one that gave it, -1 none
};

// A renderer of the run's font, drawing coverage when the run has grey levels.
std::unique_ptr<InkGlyphRenderer> GlyphRenderer(const LibCellSettings &cell) {
    auto renderer = std::make_unique<InkGlyphRenderer>(cell.render);
    renderer->SetHinting(cell.hinting);
    return renderer;
}

// An outline source's font at the run's size.
QFont SizedFont(const GlyphSource &source, const QFont &runFont) {
    QFont font = runFont;
    font.setFamily(source.font.family());
    font.setStyleName(source.font.styleName());
    return font;
}

RenderSettings SourceSettings(const GlyphSource &source, const RenderSettings &run) {
    RenderSettings settings = run;
    settings.font = SizedFont(source, run.font);
    return settings;
}

// Console and .hex fonts store whole cells; their glyphs are cropped to the ink as
// outline glyphs are. BDF and PCF glyphs keep the boxes their makers gave them.
InkGlyph BitmapGlyph(const BitmapFont &font, const InkGlyph &glyph) {
    if (font.format == BitmapFontFormat::Bdf || font.format == BitmapFontFormat::Pcf)
        return glyph;
    return CropToInk(glyph);
}

} // namespace

struct FontFileSink::SourceGlyph {
    InkGlyph glyph;
    int source = -1;
};

struct FontFileSink::ThreadFonts {
    std::vector<std::unique_ptr<InkGlyphRenderer>> renderers; // null for bitmap sources

    explicit ThreadFonts(const FontFileRun &run) {
        for (const GlyphSource &source : run.sources) {
            if (source.IsBitmap()) {
                renderers.emplace_back();
                continue;
            }
            const RenderSettings settings = SourceSettings(source, run.cell.render);
            renderers.push_back(std::make_unique<InkGlyphRenderer>(settings));
            renderers.back()->SetHinting(run.cell.hinting);
        }
    }
};

InkFontInfo FontFileInfo(const FontFileRun &run) {
    if (run.sources.empty())
        return InkFontInfoOf(run.cell.render.font);
    InkFontInfo info;
    for (size_t i = 0; i < run.sources.size(); ++i) {
        const GlyphSource &source = run.sources[i];
        const InkFontInfo one = source.IsBitmap()
                                    ? source.bitmap->info
                                    : InkFontInfoOf(SizedFont(source, run.cell.render.font));
        if (i == 0) {
            info = one;
        } else {
            info.ascent = std::max(info.ascent, one.ascent);
            info.descent = std::max(info.descent, one.descent);
            info.lineSpacing = std::max(info.lineSpacing, one.lineSpacing);
        }
        info.sources << source.name;
    }
    info.lineSpacing = std::max(info.lineSpacing, info.ascent + info.descent);
    return info;
}

FontFileSink::FontFileSink(const FontFileRun &run)
    : run_(run), cellAscent_(run.cells ? InkCellAscent(run.cell) : 0), id_(NextSinkId()) {
    for (const GlyphSource &source : run_.sources)
        if (source.IsBitmap() && run_.cells)
            throw CoreError(QStringLiteral("%1 is a bitmap font: its glyphs are taken as they "
                                           "are, not in library cells")
                                .arg(source.name)
                                .toStdString());
    perSource_.assign(run_.sources.size(), 0);
    // What each outline font holds, looked up on this thread: a font looked up on a
    // worker may come back as another while the font system is busy.
    for (const GlyphSource &source : run_.sources)
        sourceFonts_.push_back(
            source.IsBitmap()
                ? QRawFont()
                : QRawFont::fromFont(RenderingFont(SourceSettings(source, run_.cell.render).font)));
    if (run_.kind == FontFileKind::GfxFont)
        CheckGfxFields({}, FontFileInfo(run_)); // the font's own fields first
    if (run_.kind == FontFileKind::LvglC || run_.kind == FontFileKind::LvglBin)
        SettleLvglOptions(run_.lvgl); // a depth or compression LVGL cannot read, before drawing
}

FontFileSink::~FontFileSink() = default;

InkGlyphRenderer &FontFileSink::RendererOfThisThread() const {
    if (std::this_thread::get_id() == owner_) {
        if (!ownRenderer_)
            ownRenderer_ = GlyphRenderer(run_.cell);
        return *ownRenderer_;
    }
    // A worker's renderer is freed when the worker ends, on its own thread.
    return ThreadObject(id_, [this] { return GlyphRenderer(run_.cell); });
}

FontFileSink::ThreadFonts &FontFileSink::FontsOfThisThread() const {
    if (std::this_thread::get_id() == owner_) {
        if (!ownFonts_)
            ownFonts_ = std::make_unique<ThreadFonts>(run_);
        return *ownFonts_;
    }
    return ThreadObject(id_, [this] { return std::make_unique<ThreadFonts>(run_); });
}

bool FontFileSink::SourceHas(size_t source, char32_t code) const {
    const std::lock_guard<std::mutex> lock(sourceFontsMutex_);
    return sourceFonts_[source].supportsCharacter(code);
}

FontFileSink::SourceGlyph FontFileSink::DrawFromSources(char32_t code, WorkPicture *cell) const {
    ThreadFonts &fonts = FontsOfThisThread();
    const size_t count = run_.sources.size();
    for (size_t i = 0; i < count; ++i) {
        const GlyphSource &source = run_.sources[i];
        if (source.IsBitmap()) {
            const InkGlyph *glyph = source.bitmap->Find(code);
            if (!glyph)
                continue;
            return {BitmapGlyph(*source.bitmap, *glyph), int(i)};
        }
        // One outline font alone draws as the rasteriser does, with its fallbacks.
        if (count > 1 && !SourceHas(i, code))
            continue;
        InkGlyphRenderer &renderer = *fonts.renderers[i];
        if (!run_.cells)
            return {renderer.Render(code), int(i)};
        if (i == 0) // the run's cell is drawn in the first font
            return {Draw(code, renderer, cell), 0};
        LibCellSettings sourceCell = run_.cell;
        sourceCell.render = SourceSettings(source, run_.cell.render);
        return {renderer.RenderCell(code, sourceCell), int(i)};
    }
    return {};
}

void FontFileSink::Keep(char32_t code, SourceGlyph drawn) {
    if (drawn.source < 0) {
        missing_.push_back(code);
        return;
    }
    ++perSource_[size_t(drawn.source)];
    drawn.glyph.code = code;
    glyphs_.emplace(code, std::move(drawn.glyph));
}

InkGlyph FontFileSink::Draw(char32_t code, InkGlyphRenderer &renderer, WorkPicture *cell) const {
    if (run_.cells && cell)
        return CellGlyph(code, *cell, cellAscent_);
    // A hand fix of an ink box (fixed cells come through the cell, MakeLibCell).
    if (!run_.cells && run_.cell.fixes)
        if (const InkGlyph *fixed = run_.cell.fixes->InkOf(code))
            return *fixed;
    if (run_.cells)
        return renderer.RenderCell(code, run_.cell);
    return renderer.Render(code);
}

void FontFileSink::Prepare(LibEntry &entry, WorkPicture &cell) const {
    if (entry.character.size() != 1 || entry.character.at(0).isSurrogate() ||
        !IsGlyphCode(entry.character.at(0).unicode()))
        return;
    const char32_t code = entry.character.at(0).unicode();
    const char32_t shown = ShownCode(code);
    WorkPicture *drawnCell = shown == code ? &cell : nullptr; // the run drew `code`'s cell
    if (!run_.sources.empty()) {
        SourceGlyph drawn = DrawFromSources(shown, drawnCell);
        entry.extra = PreparedGlyph{std::move(drawn.glyph), drawn.source};
        return;
    }
    entry.extra = PreparedGlyph{Draw(shown, RendererOfThisThread(), drawnCell)};
}

char32_t FontFileSink::ShownCode(char32_t code) const {
    const auto it = run_.remap.find(code);
    return it == run_.remap.end() ? code : it->second;
}

void FontFileSink::Take(const LibEntry &entry, WorkPicture &cell) {
    if (entry.character.size() != 1)
        return; // beyond the end of a shortened list
    const QChar unit = entry.character.at(0);
    char32_t code = unit.unicode();
    if (pendingHigh_ != 0) {
        const char16_t high = pendingHigh_;
        pendingHigh_ = 0;
        if (!unit.isLowSurrogate())
            throw CoreError(
                QStringLiteral("The character list holds half a character "
                               "(U+%1) at entry %2")
                    .arg(QString::number(uint(high), 16).rightJustified(4, u'0').toUpper())
                    .arg(entry.index - 1)
                    .toStdString());
        code = QChar::surrogateToUcs4(QChar(high), unit);
    } else if (unit.isHighSurrogate()) {
        pendingHigh_ = unit.unicode();
        return;
    } else if (unit.isLowSurrogate()) {
        throw CoreError(QStringLiteral("The character list holds half a character "
                                       "(U+%1) at entry %2")
                            .arg(QString::number(uint(code), 16).rightJustified(4, u'0').toUpper())
                            .arg(entry.index)
                            .toStdString());
    }
    if (!IsGlyphCode(code) || glyphs_.count(code) != 0)
        return;
    if (const auto *prepared = std::any_cast<PreparedGlyph>(&entry.extra)) {
        if (!run_.sources.empty()) {
            Keep(code, {prepared->glyph, prepared->source});
        } else {
            InkGlyph glyph = prepared->glyph;
            glyph.code = code;
            glyphs_.emplace(code, std::move(glyph));
        }
        return;
    }
    // A pair: drawn here, as one character; its cell (of the second half alone)
    // does not show it, nor does the cell of a remapped code.
    const char32_t shown = ShownCode(code);
    WorkPicture *drawnCell = code > 0xFFFF || shown != code ? nullptr : &cell;
    if (!run_.sources.empty()) {
        Keep(code, DrawFromSources(shown, drawnCell));
        return;
    }
    InkGlyph glyph = Draw(shown, RendererOfThisThread(), drawnCell);
    glyph.code = code;
    glyphs_.emplace(code, std::move(glyph));
}

void FontFileSink::Finish(LibRunResult &result) {
    if (pendingHigh_ != 0 && !result.stopped)
        throw CoreError("The character list ends with half a character");
    std::vector<InkGlyph> glyphs;
    glyphs.reserve(glyphs_.size());
    for (auto &[code, glyph] : glyphs_)
        glyphs.push_back(std::move(glyph));
    std::sort(missing_.begin(), missing_.end());
    missing_.erase(std::unique(missing_.begin(), missing_.end()), missing_.end());
    if (glyphs.empty())
        throw FileError("Cannot make", run_.path,
                        missing_.empty() ? QStringLiteral("the character list holds no character")
                                         : QStringLiteral("no font has any character of the list"));
    const QByteArray bytes = FontFileBytes(glyphs, run_);
    ReplaceFile(run_.path, bytes);
    if (!run_.sheetPath.isEmpty() || !run_.previewPath.isEmpty()) {
        const DisplayFont font = DecodeFontFile(run_.kind, run_.path, bytes);
        if (!run_.sheetPath.isEmpty())
            ReplaceFile(run_.sheetPath, PngBytes(FontSheet(font), run_.sheetPath));
        if (!run_.previewPath.isEmpty()) {
            const FontPreview preview = DrawFontPreview(font, run_.previewText);
            ReplaceFile(run_.previewPath, PngBytes(preview.image, run_.previewPath));
            previewMissing_ = preview.missing;
        }
    }
    if (run_.kind == FontFileKind::GfxFont)
        structs_ = int(PlanGfxRuns(glyphs, GfxSplit{}).size());
    glyphCount_ = int(glyphs.size());
    glyphs_.clear();
    if (run_.keepWritten)
        written_ = std::move(glyphs);
}

QByteArray FontFileBytes(const std::vector<InkGlyph> &glyphs, const FontFileRun &run) {
    InkFontInfo info = FontFileInfo(run);
    switch (run.kind) {
    case FontFileKind::GfxFont:
        return GfxFontHeader(glyphs, info);
    case FontFileKind::Bdf:
        break;
    case FontFileKind::U8g2:
        return U8g2FontSource(U8g2FontBytes(glyphs, info), info, glyphs.size());
    case FontFileKind::Vlw:
        if (run.path.endsWith(QLatin1String(".h"), Qt::CaseInsensitive))
            return VlwFontSource(VlwFontBytes(glyphs, info), info, glyphs.size());
        return VlwFontBytes(glyphs, info);
    case FontFileKind::ThingPulse:
        return ThingPulseFontSource(glyphs, info);
    case FontFileKind::LvglC:
    case FontFileKind::LvglBin: {
        const QFontMetrics metrics(RenderingFont(run.cell.render.font));
        const LvglFontFacts facts{info, LvglFontName(run.path), -metrics.underlinePos(),
                                  std::max(1, metrics.lineWidth())};
        return run.kind == FontFileKind::LvglC ? LvglFontSource(glyphs, facts, run.lvgl)
                                               : LvglBinFont(glyphs, facts, run.lvgl);
    }
    }
    info.cells = run.cells;
    return BdfFontFile(glyphs, info);
}

LibRun FontFileLibRun(const FontFileRun &run) {
    LibRun libRun;
    libRun.cell = run.cell;
    libRun.threads = run.threads;
    libRun.records = false;
    if (!run.cells) {
        // Ink boxes need no cell: the run's cells stay empty and undrawn.
        libRun.cell.cellWidth = 0;
        libRun.cell.cellHeight = 0;
        libRun.cell.align = LibAlign::NoChange;
        libRun.cell.drawCell = false;
    }
    return libRun;
}

FontFileResult MakeFontFile(const FontFileRun &run, const LibRunHooks &hooks,
                            WorkPicture &picture) {
    FontFileSink sink(run);
    const LibRunResult libResult = RunLibSinks(FontFileLibRun(run), hooks, picture, {&sink});
    FontFileResult result;
    result.glyphs = sink.GlyphCount();
    result.entriesDone = libResult.entriesDone;
    result.stopped = libResult.stopped;
    result.clipped = run.cells ? libResult.clipped : 0;
    result.structs = sink.StructCount();
    result.glyphsPerSource = sink.GlyphsPerSource();
    result.missing = sink.Missing();
    return result;
}
