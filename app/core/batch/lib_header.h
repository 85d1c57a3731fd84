#pragma once
// A C99 header that describes a BIN library for the firmware that reads it: how the
// records were made, how to check the file, and where each character's record is.

#include "batch/font_lib_run.h"
#include "files/write_file.h"
#include "fontsource/glyph_source.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

/// The font that drew a library.
struct LibHeaderFont {
    QString family;
    QString style;
    double points = 0; ///< the size in points, at the rasteriser's 96 dpi
    int pixels = 0;    ///< the same size in pixels
    QString file;      ///< the font file, as fontconfig finds it (empty: not found)
    QByteArray sha256; ///< of that file, in hex (empty: not found)
};

/// Everything the header states.
struct LibHeaderFacts {
    QString prefix;      ///< what every C name starts with (a C identifier, lower case)
    QString libraryName; ///< the library's file name, quoted in the opening comment
    int recordCount = 0;
    int recordSize = 0; ///< bytes of every record; 0 when compressed (lengths vary)
    int cellWidth = 0;
    int cellHeight = 0;
    bool verticalScan = false; ///< KernoFormat 2 and 3: the cell is scanned by columns
    bool lsbFirst = false;     ///< KernoFormat 1 and 3: the first pixel in the lowest bit
    bool compressed = false;
    int bitsPerPixel = 1;   ///< grey levels above 1 (rows only), stated only then
    QString hinting;        ///< grey levels: how the glyphs were hinted
    QString alignment;      ///< the alignment's command-line key
    uint32_t firstChar = 0; ///< the entries of the first and last records (UTF-16 code units)
    uint32_t lastChar = 0;
    int stoppedAt = 0; ///< a stopped run: the list's entry count (the file holds recordCount)
    qint64 fileSize = 0;
    uint32_t crc32 = 0; ///< of the whole library file (IEEE 802.3, as zlib)
    LibHeaderFont font;
    QString version;     ///< the program's
    bool gb2312 = false; ///< the list is the GB2312 list: the lookup is a formula
    /// Other lists: each code unit with the record it first appears at, sorted.
    std::vector<std::pair<uint32_t, uint32_t>> codes;
    /// Compressed: where each record starts, and the file size after the last.
    std::vector<uint32_t> offsets;
};

/// The header's lines (without line ends): the facts as macros, then the lookup
/// functions: `<prefix>_record_gb2312(hi, lo)` (GB2312) or `<prefix>_record(code)`
/// (a binary search; -1 for a character not in the library), and
/// `<prefix>_record_offset(record)` / `<prefix>_record_length(record)`. Every lookup
/// stops at recordCount: a stopped run's header finds only the records in the file.
QStringList LibHeaderText(const LibHeaderFacts &facts);

/// The C prefix for a header file: its base name with every character that is not a
/// letter or digit replaced by "_", lower case, "font_" in front of a leading digit;
/// leading "_" are dropped for "font_" (just "font" when nothing is left), as names
/// starting with "_" are reserved.
QString LibHeaderPrefix(const QString &headerPath);

/// The font file that fontconfig gives for `font` (family and style), its SHA-256.
LibHeaderFont LibHeaderFontOf(const QFont &font);

/// The fonts a library drew from sources (bitmap fonts, fonts merged): each field lists
/// them in lookup order, separated by ", "; a bitmap font names its own file and size.
LibHeaderFont LibHeaderFontOfSources(const std::vector<GlyphSource> &sources, const QFont &font);

/// The header as an output of the run (BIN libraries): takes each record's length
/// and CRC-32 as the run writes it, and writes the header to `headerPath` in Finish.
/// The header file is opened with the run's other targets before the first entry and
/// put in place together with the library, both or neither.
class LibHeaderSink : public LibSink {
  public:
    LibHeaderSink(const QString &headerPath, const LibRun &run, const QString &list);
    void Open(TargetSet &targets) override;
    void Take(const LibEntry &entry, WorkPicture &cell) override;
    void Finish(LibRunResult &result) override;

  private:
    QString headerPath_;
    ReplacedFile *file_ = nullptr; // of the run's TargetSet
    LibHeaderFacts facts_;
    QString list_;
    uint32_t crc_ = 0xFFFFFFFFu;
    uint32_t offset_ = 0;
};

/// Writes `lines` to `path` as a new file that replaces the old one only when every
/// byte is written (LF line ends). Throws CoreError naming the file and the reason.
void WriteHeaderFile(const QString &path, const QStringList &lines);
