#pragma once
// One library run as the front ends ask for it: the list, the outputs and the cell in
// one request, and one call (RunLibRequest) that checks it, settles the cell, builds a
// sink for every output and runs. The window and the command line only fill the
// request and show the outcome.
//
// Adding an output kind: a sink (font_lib_run.h) and one row of kLibOutputKinds
// (lib_request.cpp).

#include "batch/font_lib_run.h"
#include "batch/lib_fit.h"
#include "decode/font_verify.h"
#include "fixes/fixed_glyphs.h"
#include "fontfile/font_file_sink.h"
#include "fontfile/lvgl_glyphs.h"
#include "fontsource/glyph_source.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

/// What a run writes; the first output of a request is the library or font file, the
/// others go beside it.
enum class LibOutputKind {
    Txt,     ///< TXT library: header and blocks appended to the file
    Bin,     ///< BIN library: one record per entry
    Header,  ///< C header describing the BIN library
    GfxFont, ///< GFXfont header of ink-cropped glyphs
    Bdf,     ///< BDF file of ink boxes or of library cells
    /// u8g2 font (C array) of ink-cropped glyphs
    U8g2,
    /// smooth font (.vlw, or a C array for a ".h" name)
    Vlw,
    /// ThingPulse OLED font header
    ThingPulse,
    Lvgl,    ///< LVGL font as C source (lv_font_fmt_txt)
    LvglBin, ///< LVGL binary font, loaded at run time
};

struct LibOutput {
    LibOutputKind kind = LibOutputKind::Bin;
    QString path;
};

/// A file the run reads (the list, the settings): no output may be it.
struct LibReadFile {
    QString what; ///< how a message names it: "the list file"
    QString path;
};

/// How the library cell is chosen.
enum class LibCellChoice {
    Automatic, ///< from the list: the sampled entries' largest, grown until no glyph is cut
    Given,     ///< cell.cellWidth x cell.cellHeight as they are
    InkBoxes,  ///< font files only: no cell, each glyph its ink box
};

struct LibRequest {
    QString list;                   ///< the entries as they are when the run starts
    std::vector<LibOutput> outputs; ///< the library or font file first
    std::vector<LibReadFile> reads; ///< files the run reads, kept from being written over
    LibCellSettings cell;           ///< font, "Auto Set" or drawing size, alignment; W x H
    LibCellChoice cellChoice = LibCellChoice::Automatic;
    Settings settings; ///< KernoFormat, KernoCompress, the document settings
    OutputState state; ///< TXT: the array name's counter and the document state
    std::optional<LibHeaderValues> txtHeader; ///< TXT: what the dialog shows; else sampled
    QDateTime now = DocumentTime();           ///< quoted by Full notes
    int threads = 0;                          ///< worker threads; 0: one per core
    bool verify = false; ///< read the library or font file (but GFXfont) back after the run
    /// A fixes file (fixes/fixes_file.h): each fix put in place of its rendered glyph in
    /// every output. Empty: none. Read before anything is written; the front end lists
    /// it among `reads`.
    QString fixes = {};
    /// Font files core reads back: pictures of the written file (FontFileRun's).
    QString sheetPath;
    QString previewPath;
    QString previewText;
    /// Bits a pixel: of the records (1, 2, 4, 8; above 1 the horizontal formats hold grey
    /// levels, Settings::KernoBpp is not read) and of the LVGL fonts (also 3); the smooth
    /// font always holds 8. Above 1 the glyphs are drawn as coverage with `hinting`.
    int bpp = 1;
    Hinting hinting = Hinting::Mono;
    LvglCompression lvglCompression = LvglCompression::None; ///< LVGL fonts
    /// Font files only: the fonts, each character from the first that has it (empty: the
    /// cell's font alone). TXT and BIN libraries take one outline font, the cell's.
    std::vector<GlyphSource> sources;
    std::map<char32_t, char32_t> remap; ///< font files: a code to the code it shows
};

/// Two files of a request that are one: output `output` is read file `read`, or
/// output `otherOutput` (whichever is not -1).
struct LibFileClash {
    int output = -1;
    int read = -1;
    int otherOutput = -1;
};

/// The first output that names a read file or an earlier output, by device and inode
/// when the file exists (links, "./" and hard links alike), else by its resolved path.
std::optional<LibFileClash> FindLibFileClash(const LibRequest &request);

/// The clash in words, for the window: the outputs named by their kind.
QString LibFileClashLine(const LibRequest &request, const LibFileClash &clash);

/// The cell a run settled on, told before the first entry.
struct LibRunStart {
    int entryCount = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    /// Automatic cell: what the sampled entries proposed and what was taken.
    std::optional<LibAutoCell> autoCell;
    QStringList warnings; ///< TXT: values the sampled document shortened
};

/// How the caller follows a request: the run's hooks (their list may be left empty: the
/// request's list then serves), and `started`, called once the checks passed and the
/// cell is settled, just before the first entry.
struct LibRequestHooks {
    LibRunHooks run;
    std::function<void(const LibRunStart &)> started;
};

/// How a request ended. Refused (refusal, clash): nothing was written.
struct LibOutcome {
    LibRunRefusal refusal = LibRunRefusal::None;
    std::optional<LibFileClash> clash;
    LibRunStart start;
    LibRunResult result;
    int glyphs = 0;                       ///< font files: glyphs in the file
    int structs = 0;                      ///< GFXfont structs
    std::optional<VerifyResult> verified; ///< with `verify`
    std::optional<FixReport> fixes = {};  ///< with `fixes`: what became of each fix
    std::vector<char32_t> previewMissing; ///< preview characters the font file lacks
    std::vector<int> glyphsPerSource;     ///< font files with sources: glyphs each gave
    std::vector<char32_t> missing;        ///< font files with sources: what no font has
    bool Refused() const { return refusal != LibRunRefusal::None || clash.has_value(); }
};

/// The whole run of a request: refuses clashing files and what CheckLibRun refuses,
/// settles the cell (LibCellChoice), makes every output's sink, runs over the list
/// in `picture` and reads the library back when asked. Throws CoreError as the sinks do.
LibOutcome RunLibRequest(const LibRequest &request, const LibRequestHooks &hooks,
                         WorkPicture &picture, const LanguageAll &texts);

/// Whether the kind is a font file (GFXfont, BDF, u8g2, vlw, ThingPulse, LVGL) rather
/// than a record library.
bool IsFontFileOutput(LibOutputKind kind);

/// The font file kind of a font file output.
FontFileKind FontFileKindOf(LibOutputKind kind);
