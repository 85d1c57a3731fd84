#include "batch/font_lib_run.h"

#include "batch/bin_library.h"
#include "batch/canvas_prefetch.h"
#include "batch/char_list.h"
#include "batch/glyph_run_render.h"
#include "batch/txt_library.h"
#include "core_error.h"
#include "output/conversion.h"
#include "output/export_file.h"
#include "output/formats.h"
#include "output/output_texts.h"
#include "picture/work_picture.h"

namespace {

// The one loop of every run: entry i is made from the list as it is at that entry,
// then progress is reported and the stop flag read. makeEntry returns false when
// the entry could not be made; the run ends without it.
template <typename MakeEntry>
void RunEntries(const LibRunHooks &hooks, LibRunResult &result, MakeEntry makeEntry) {
    for (int i = 1;; ++i) {
        const QString list = hooks.list();
        const int total = GetCharCount(list);
        if (i > total)
            break;
        if (!makeEntry(list, i))
            break;
        result.entriesDone = i;
        if (hooks.progress)
            hooks.progress(i, total);
        if (hooks.stopMake && hooks.stopMake->load()) {
            result.stopped = true;
            break;
        }
    }
}

void RunTxt(const LibRun &run, const LibRunHooks &hooks, WorkPicture &picture,
            const LanguageAll &texts, LibRunResult &result) {
    WriteLibHeader(run.fontFileName, LibHeaderLines(run.header, run.settings.TxtFormat, texts));
    GlyphRunRenderer renderer(run.cell.render);
    const OutputTexts documentTexts(texts); // fetched once, not per document
    QStringList libLines;
    QString documentError;
    try {
        RunEntries(hooks, result, [&](const QString &list, int i) {
            const QString character = CharListEntry(list, i);
            MakeLibCell(renderer, character, run.cell, picture);
            const qsizetype blockStart = libLines.size();
            const FontDocument document =
                AddLibEntry(character, {run.settings, result.state, texts, run.now, &documentTexts},
                            picture, libLines);
            if (!document.error.isEmpty()) {
                libLines.erase(libLines.begin() + blockStart, libLines.end());
                documentError = document.error;
                return false;
            }
            result.state = document.state;
            result.lastDocument = document.lines;
            return true;
        });
    } catch (...) {
        AppendLinesToFile(run.fontFileName, libLines);
        throw;
    }
    AppendLinesToFile(run.fontFileName, libLines);
    if (!documentError.isEmpty())
        throw CoreError(documentError.toStdString());
}

void RunBin(const LibRun &run, const LibRunHooks &hooks, WorkPicture &picture,
            LibRunResult &result) {
    BinLibraryFile library(run.binPath);
    GlyphRunRenderer renderer(run.cell.render);
    // Glyphs are drawn ahead on a second thread; an entry edited since, or one a
    // glyph run does not take, is made here.
    CanvasPrefetch prefetch(hooks.list(), run.cell.render);
    RunEntries(hooks, result, [&](const QString &list, int i) {
        const QString character = CharListEntry(list, i);
        const CanvasPrefetch::Drawn drawn = prefetch.Take(i);
        if (drawn.glyphRun && QString(drawn.character) == character &&
            picture.Form() == PictureForm::Monochrome)
            LibCellFromCanvas(drawn.canvas, run.cell, picture);
        else
            MakeLibCell(renderer, character, run.cell, picture);
        library.WriteRecord(BinRecordBytes(run.settings, picture));
        return true;
    });
    library.Commit();
}

} // namespace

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

LibRunResult MakeFontLib(const LibRun &run, const LibRunHooks &hooks, WorkPicture &picture,
                         const LanguageAll &texts) {
    LibRunResult result;
    result.state = run.state;
    result.refusal = CheckLibRun(run.format, run.settings.KernoFormat, GetCharCount(hooks.list()),
                                 run.fontFileName);
    if (result.refusal != LibRunRefusal::None)
        return result;
    if (run.format == LibFormat::Txt)
        RunTxt(run, hooks, picture, texts, result);
    else
        RunBin(run, hooks, picture, result);
    return result;
}
