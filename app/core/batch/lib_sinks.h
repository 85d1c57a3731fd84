#pragma once
// The run's own outputs: the TXT and the BIN library.

#include "batch/bin_library.h"
#include "batch/font_lib_run.h"
#include "output/output_texts.h"

#include <QStringList>

class LanguageAll;

/// The BIN library: each entry's record appended to a temporary file that replaces
/// the library when the run ends (Finish). Created on construction.
class BinLibrarySink : public LibSink {
  public:
    explicit BinLibrarySink(const QString &binPath);
    void Take(const LibEntry &entry, WorkPicture &cell) override;
    void Finish(LibRunResult &result) override;

  private:
    BinLibraryFile library_;
};

/// The TXT library: the header block goes out with the first entry's block, in one
/// append, and every block is appended as soon as it is made, so a run that fails
/// before its first entry leaves the file as it was and a killed run leaves whole
/// blocks. Each document advances the output state as "Make font data" does.
class TxtLibrarySink : public LibSink {
  public:
    TxtLibrarySink(const LibRun &run, const LanguageAll &texts);
    void Take(const LibEntry &entry, WorkPicture &cell) override;
    void Finish(LibRunResult &result) override;

  private:
    const LibRun &run_;
    const LanguageAll &texts_;
    const OutputTexts documentTexts_; // fetched once, not per document
    QStringList header_;              // still to write: empty once written
    OutputState state_;
    QStringList lastDocument_;
    QStringList warnings_; // every entry's, without repeats
};
