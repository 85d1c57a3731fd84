#pragma once

#include "files/write_file.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/// A BIN font library being written: the records one after the other in list
/// order, no header, no index, no separators.
///
/// Records go through a ReplacedFile: a temporary file beside the target that Commit
/// renames over it (a device or FIFO is written in place, a symlink stays a link).
/// A run that fails or crashes therefore never leaves a half-written library over a
/// good one: without Commit the target stays as it was.
class BinLibraryFile {
  public:
    /// Creates the temporary file for the library at `path`. A missing folder is an
    /// error, except the folder of the default Font.dat, which is made.
    /// Throws CoreError naming `path` and the reason when it cannot be created.
    explicit BinLibraryFile(const QString &path);
    /// The same as a file of `targets`, put in place with the set's other files by the
    /// set's Commit (after Flush), all of them or none.
    BinLibraryFile(TargetSet &targets, const QString &path);

    /// Appends one record. Records are written a block at a time; throws CoreError
    /// when a block cannot be written.
    void WriteRecord(const std::vector<uint8_t> &record);

    /// Writes the records gathered so far to the file.
    void Flush();

    /// Puts the library in place with every record written so far (a library of its
    /// own, not of a TargetSet). Throws CoreError when the file cannot be completed or
    /// renamed.
    void Commit();

    /// Records written so far.
    int RecordCount() const { return records_; }

    /// The library's path.
    QString Path() const { return file_.Path(); }

  private:
    static constexpr size_t kWriteBytes = 64 * 1024; // records gathered before a write
    std::unique_ptr<ReplacedFile> own_;
    ReplacedFile &file_;
    std::vector<uint8_t> pending_;
    int records_ = 0;
};

/// Where the window's BIN library "Font.dat" goes: `programDir`/Font.dat when
/// that folder is writable and the program is not installed (IsInstalledProgramDir),
/// else `userDataDir`/Runeplot/Font.dat.
QString FontDatPathFor(const QString &programDir, const QString &userDataDir);

/// FontDatPathFor with the program's folder and the user's data folder.
/// Needs a QCoreApplication.
QString DefaultFontDatPath();
