#include "batch/lib_sinks.h"

#include "batch/txt_library.h"
#include "core_error.h"
#include "output/export_file.h"

BinLibrarySink::BinLibrarySink(const QString &binPath) : library_(binPath) {}

void BinLibrarySink::Take(const LibEntry &entry, WorkPicture &) {
    library_.WriteRecord(entry.record);
}

void BinLibrarySink::Finish(LibRunResult &) {
    library_.Commit();
}

TxtLibrarySink::TxtLibrarySink(const LibRun &run, const LanguageAll &texts)
    : run_(run), texts_(texts), documentTexts_(texts),
      header_(LibHeaderLines(run.header, run.settings.TxtFormat, texts)), state_(run.state) {}

void TxtLibrarySink::Take(const LibEntry &entry, WorkPicture &cell) {
    QStringList block = header_;
    const FontDocument document = AddLibEntry(
        entry.character, {run_.settings, state_, texts_, run_.now, &documentTexts_}, cell, block);
    if (!document.error.isEmpty())
        throw CoreError(document.error.toStdString());
    AppendLinesToFile(run_.fontFileName, block);
    header_.clear();
    state_ = document.state;
    lastDocument_ = document.lines;
    for (const QString &warning : document.warnings)
        if (!warnings_.contains(warning))
            warnings_ << warning;
}

void TxtLibrarySink::Finish(LibRunResult &result) {
    // A list emptied before its first entry still gets its header, as the run
    // always wrote one.
    if (!header_.isEmpty())
        AppendLinesToFile(run_.fontFileName, header_);
    header_.clear();
    result.state = state_;
    result.lastDocument = lastDocument_;
    result.warnings = warnings_;
}
