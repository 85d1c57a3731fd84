#include "batch/font_lib_run.h"

#include "base/formats.h"
#include "base/thread_object.h"
#include "batch/char_list.h"
#include "batch/glyph_cell.h"
#include "batch/glyph_run_render.h"
#include "batch/grey_cell.h"
#include "batch/lib_entry_pipeline.h"
#include "batch/lib_sinks.h"
#include "files/write_file.h"
#include "fixes/fixed_glyphs.h"
#include "output/conversion.h"
#include "output/grey_rows.h"
#include "picture/work_picture.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The one loop of every run: entry i is made from the list as it is at that entry,
// then progress is reported and the stop flag read.
template <typename MakeEntry>
void RunEntries(const LibRunHooks &hooks, LibRunResult &result, MakeEntry makeEntry) {
    for (int i = 1;; ++i) {
        const QString list = hooks.list();
        const int total = GetCharCount(list);
        if (i > total)
            break;
        makeEntry(list, i);
        result.entriesDone = i;
        if (hooks.progress)
            hooks.progress(i, total);
        if (hooks.stopMake && hooks.stopMake->load()) {
            result.stopped = true;
            break;
        }
    }
}

// With "Auto Set" off every glyph is drawn into a fixed W x H picture before its cell
// is made, and the drawing cuts what lies beyond it: a glyph is cut when its ink, drawn
// at the size the rasteriser would choose, reaches past that picture.
class DrawingCuts {
  public:
    explicit DrawingCuts(const LibCellSettings &cell)
        : fixed_(cell.drawCell && !cell.render.autoSize), width_(cell.render.width),
          height_(cell.render.height), measure_(cell.render) {
        measure_.autoSize = true;
        picture_.ToMonochrome();
    }

    bool Fixed() const { return fixed_; }

    bool Cuts(const QString &character) {
        if (!fixed_ || character.isEmpty())
            return false;
        if (!renderer_)
            renderer_ = std::make_unique<GlyphRunRenderer>(measure_);
        if (renderer_->TakesGlyphRun(character, true))
            return GlyphCellFit(renderer_->DrawCanvas(character.at(0)), LibAlign::NoChange)
                .ClippedBy(width_, height_);
        RenderText(character, measure_, picture_);
        return GlyphCellFit(picture_.Image(), LibAlign::NoChange).ClippedBy(width_, height_);
    }

  private:
    const bool fixed_;
    const int width_;
    const int height_;
    RenderSettings measure_;
    std::unique_ptr<GlyphRunRenderer> renderer_;
    WorkPicture picture_;
};

uint64_t NextRunId() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// DrawingCuts of a worker thread: fonts must not cross threads, so each worker measures
// with its own, freed when the worker ends.
bool WorkerDrawingCuts(uint64_t runId, const LibCellSettings &cell, const QString &character) {
    return ThreadObject(runId, [&cell] { return std::make_unique<DrawingCuts>(cell); })
        .Cuts(character);
}

// The grey cell maker of this thread for the run: fonts must not cross threads.
GreyCellMaker &ThreadGreyCells(uint64_t runId, const LibCellSettings &cell) {
    return ThreadObject(runId, [&cell] { return std::make_unique<GreyCellMaker>(cell); });
}

} // namespace

bool IsGreyRun(const LibRun &run) {
    const FormatInfo *format = FindFormat(run.settings.KernoFormat);
    return run.cell.bpp > 1 && IsRecordDepth(run.cell.bpp) && format &&
           format->kind == FormatKind::Mono && format->scan == 0;
}

std::vector<uint8_t> GreyEntryLevels(GreyCellMaker &cells, const LibCellSettings &cell,
                                     const QString &entry, CellShift shift) {
    const std::vector<uint8_t> *fixed = cell.fixes ? cell.fixes->CellLevels(entry, cell) : nullptr;
    return fixed ? *fixed : cells.Levels(entry, shift);
}

LibRunRefusal CheckLibRun(LibFormat format, int kernoFormat, int entryCount,
                          const QString &fontFileName) {
    if (entryCount == 0)
        return LibRunRefusal::EmptyList;
    if (format == LibFormat::Txt && fontFileName.isEmpty())
        return LibRunRefusal::NoExportFile;
    const FormatInfo *output = FindFormat(kernoFormat);
    if (format == LibFormat::Bin && !(output && output->inBinLibrary))
        return LibRunRefusal::BinNeedsMonochrome;
    return LibRunRefusal::None;
}

std::vector<uint8_t> BinRecordBytes(const Settings &settings, WorkPicture &picture) {
    if (!IsMonochromeFormat(settings.KernoFormat))
        return {};
    const FormatInfo &format = *FindFormat(settings.KernoFormat);
    return MonoFontBytes(picture, format.scan, format.order, settings.KernoCompress);
}

MonoFontForms BinRecordForms(const Settings &settings, WorkPicture &picture) {
    if (!IsMonochromeFormat(settings.KernoFormat))
        return {};
    const FormatInfo &format = *FindFormat(settings.KernoFormat);
    return MonoFontBothForms(picture, format.scan, format.order);
}

void LibSink::Open(TargetSet &) {}

void LibSink::Prepare(LibEntry &, WorkPicture &) const {}

void LibSink::Finish(LibRunResult &) {}

LibRunResult RunLibSinks(const LibRun &run, const LibRunHooks &hooks, WorkPicture &picture,
                         const std::vector<LibSink *> &sinks) {
    LibRunResult result;
    result.state = run.state;
    // Every file the run replaces is opened before the first entry and put in place
    // after the last, all or none.
    TargetSet targets;
    for (LibSink *sink : sinks)
        sink->Open(targets);
    const LibCellSettings &cell = run.cell;
    // What every entry gets besides its cell, on whichever thread makes it: its
    // record, the record's length the other way (compressed or not), the sinks' work.
    // Glyphs a fixed drawing size cuts are measured with the cell, on the worker that
    // makes it; the run's thread measures with its own.
    DrawingCuts drawingCuts(cell);
    const uint64_t runId = NextRunId();
    const std::thread::id runThread = std::this_thread::get_id();
    const bool grey = IsGreyRun(run);
    const auto prepare = [&run, &sinks, &drawingCuts, runId, runThread,
                          grey](LibEntry &entry, WorkPicture &cellPicture) {
        if (drawingCuts.Fixed())
            entry.cutByDrawing = std::this_thread::get_id() == runThread
                                     ? drawingCuts.Cuts(entry.character)
                                     : WorkerDrawingCuts(runId, run.cell, entry.character);
        MonoFontForms forms;
        if (grey && run.records) {
            entry.levels = GreyEntryLevels(ThreadGreyCells(runId, run.cell), run.cell,
                                           entry.character, entry.shift);
            forms.raw = PackLevelRows(entry.levels, run.cell.cellWidth, run.cell.cellHeight,
                                      run.cell.bpp, FindFormat(run.settings.KernoFormat)->order);
            forms.compressed = CompressRuns(forms.raw);
        } else if (run.records) {
            forms = BinRecordForms(run.settings, cellPicture);
        }
        entry.record = std::move(run.settings.KernoCompress ? forms.compressed : forms.raw);
        if (!entry.record.empty()) {
            entry.rawSize =
                int(run.settings.KernoCompress ? forms.raw.size() : entry.record.size());
            entry.compressedSize =
                int(run.settings.KernoCompress ? entry.record.size() : forms.compressed.size());
        }
        for (const LibSink *sink : sinks)
            sink->Prepare(entry, cellPicture);
    };
    // The workers make cells in the monochrome form only; into any other picture
    // every entry is made here, the plain way.
    const bool monochrome = picture.Form() == PictureForm::Monochrome;
    LibEntryPipeline pipeline(hooks.list(), cell,
                              monochrome ? LibEntryPipeline::ThreadCount(run.threads) : 0, prepare);
    // This thread's own renderer, made when an entry first needs it (the workers are
    // already drawing by then).
    std::unique_ptr<GlyphRunRenderer> renderer;
    RunEntries(hooks, result, [&](const QString &list, int i) {
        const QString character = CharListEntry(list, i);
        LibEntryPipeline::Made made = pipeline.Take(i);
        LibEntry entry;
        if (made.made && made.entry.character == character &&
            picture.Form() == PictureForm::Monochrome) {
            entry = std::move(made.entry);
            picture.ImportRaw(cell.cellWidth, cell.cellHeight,
                              WorkPicture::RowBytes(cell.cellWidth), made.rows.data(),
                              made.rows.size());
        } else {
            entry.index = i;
            entry.character = character;
            if (!renderer)
                renderer = std::make_unique<GlyphRunRenderer>(cell.render);
            entry.fit =
                MakeLibCell(*renderer, character, cell, picture, grey ? &entry.shift : nullptr);
            prepare(entry, picture);
        }
        if (entry.fit.ClippedBy(cell.cellWidth, cell.cellHeight) || entry.cutByDrawing)
            ++result.clipped;
        result.rawBytes += entry.rawSize;
        result.compressedBytes += entry.compressedSize;
        if (entry.compressedSize > entry.rawSize)
            ++result.grownRecords;
        for (LibSink *sink : sinks)
            sink->Take(entry, picture);
    });
    for (LibSink *sink : sinks)
        sink->Finish(result);
    targets.Commit();
    return result;
}

LibRunResult MakeFontLib(const LibRun &run, const LibRunHooks &hooks, WorkPicture &picture,
                         const LanguageAll &texts, const std::vector<LibSink *> &moreSinks) {
    LibRunResult result;
    result.state = run.state;
    result.refusal = CheckLibRun(run.format, run.settings.KernoFormat, GetCharCount(hooks.list()),
                                 run.fontFileName);
    if (result.refusal != LibRunRefusal::None)
        return result;
    std::unique_ptr<LibSink> sink;
    if (run.format == LibFormat::Txt)
        sink = std::make_unique<TxtLibrarySink>(run, texts);
    else
        sink = std::make_unique<BinLibrarySink>(run.binPath);
    std::vector<LibSink *> sinks{sink.get()};
    sinks.insert(sinks.end(), moreSinks.begin(), moreSinks.end());
    return RunLibSinks(run, hooks, picture, sinks);
}
