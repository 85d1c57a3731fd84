#pragma once

#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <vector>

/// A BIN font library being written: the records one after the other in list
/// order, no header, no index, no separators.
///
/// Records go to a temporary file beside the target; Commit renames it over the
/// target. A run that fails or crashes therefore never leaves a half-written
/// library over a good one: without Commit the target stays as it was.
class BinLibraryFile {
  public:
    /// Creates the temporary file for the library at `path`, making its folder
    /// when needed. Throws CoreError naming `path` when it cannot be created.
    explicit BinLibraryFile(const QString &path);

    /// Appends one record. Throws CoreError when it cannot be written.
    void WriteRecord(const std::vector<uint8_t> &record);

    /// Puts the library in place with every record written so far.
    /// Throws CoreError when the file cannot be completed or renamed.
    void Commit();

    /// Records written so far.
    int RecordCount() const { return records_; }

    /// The library's path.
    QString Path() const { return file_.fileName(); }

  private:
    QSaveFile file_;
    int records_ = 0;
};

/// Where the window's BIN library "Font.dat" goes: `programDir`/Font.dat when
/// that folder is writable, else `userDataDir`/Runeplot/Font.dat.
QString FontDatPathFor(const QString &programDir, const QString &userDataDir);

/// FontDatPathFor with the program's folder and the user's data folder.
/// Needs a QCoreApplication.
QString DefaultFontDatPath();
