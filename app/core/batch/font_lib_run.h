#pragma once
// The batch files in run order: lib_request (the front ends' one call), char_list (the
// entries), lib_options, lib_sampling and
// lib_fit (the dialog's cell), lib_size_estimate (the dialog's size estimate),
// font_lib_run (CheckLibRun, RunLibSinks), lib_entry_pipeline
// with lib_cell, glyph_run_render, face_glyphs and glyph_cell (cells made ahead),
// then the sinks: lib_sinks (txt_library with lib_lines, bin_library), lib_header, and
// fontfile/font_file_sink (gfxfont_writer, bdf_writer); lib_progress reports to a terminal.
//
// The font library run: every entry of a list made into a cell and handed, in list
// order, to the outputs of the run.
//
// How the work is shared: worker threads (LibEntryPipeline) draw, trim, align and
// encode the cells of the entries ahead, each with a font of its own; the run's
// thread takes them in list order, makes what the workers could not (entries edited
// since, every entry of a picture that is not monochrome), shows the cell in the
// picture and gives it to every sink. Memory stays bounded whatever the list's length.
//
// Adding an output kind: derive from LibSink.
//  - Take(entry, cell) is called once per entry, in list order, on the run's thread,
//    with the W x H cell in `cell` and the entry's facts (LibEntry: index, character,
//    the cell that would hold the glyph whole, the BIN record bytes). Write or collect
//    the entry here; throw CoreError to end the run.
//  - Prepare(entry, cell) (optional) runs before Take, on a worker thread for most
//    entries and on several threads at once: compute here what can be made ahead and
//    leave it in entry.extra. Use only what the call gives and objects the sink makes
//    per thread (fonts included).
//  - Open(targets) (optional) runs before the first entry: a file the sink replaces is
//    opened there as a file of `targets`, and the run puts every file of the set in
//    place after the last Finish, all of them or none.
//  - Finish(result) runs once after the last entry, a stopped run included, and not
//    after an error; complete the file there.
// Then give it a row of kLibOutputKinds (lib_request.cpp): RunLibRequest, the call of
// both front ends, makes it for every output of that kind. MakeFontLib is RunLibSinks
// with the sink of the run's TXT or BIN format.

#include "base/source_date.h"
#include "batch/lib_cell.h"
#include "batch/lib_entry.h"
#include "batch/lib_lines.h"
#include "output/conversion.h"
#include "output/output_state.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class GreyCellMaker;

class LanguageAll;
class TargetSet;
class WorkPicture;

/// Why a run does not start.
enum class LibRunRefusal {
    None,               ///< the run may start
    EmptyList,          ///< the list holds no entry (IDS_110 / IDS_111)
    NoExportFile,       ///< TXT without an export file: the run ends without writing
    BinNeedsMonochrome, ///< BIN with an NES or GBA format, KernoFormat 4 to 6 (IDS_114)
};

/// The check made before anything is written.
LibRunRefusal CheckLibRun(LibFormat format, int kernoFormat, int entryCount,
                          const QString &fontFileName);

/// Everything a run works with besides the list.
struct LibRun {
    LibFormat format = LibFormat::Bin;
    LibCellSettings cell;           ///< font, offsets, W, H, alignment
    Settings settings;              ///< KernoFormat, KernoCompress, the document settings
    OutputState state;              ///< TXT: the array name's counter and the other document state
    QString fontFileName;           ///< TXT library (the export file)
    QString binPath;                ///< BIN library
    LibHeaderValues header;         ///< TXT: what the header block quotes (the dialog's lines)
    QDateTime now = DocumentTime(); ///< quoted by Full notes
    int threads = 0;                ///< worker threads making cells ahead; 0: one per core
    bool records = true; ///< each entry's BIN record made and counted (not for font files)
};

/// True when the run's records hold grey levels: cell.bpp above 1 with a horizontal
/// monochrome format (vertical scans stay 1 bit a pixel).
bool IsGreyRun(const LibRun &run);

/// The levels of `entry`'s cell in a grey run: its fix's levels where the cell has one,
/// else its coverage moved by `shift` (the move that made its 1-bit cell).
std::vector<uint8_t> GreyEntryLevels(GreyCellMaker &cells, const LibCellSettings &cell,
                                     const QString &entry, CellShift shift);

/// How the caller follows and steers a run.
struct LibRunHooks {
    /// The list as it is now; read again before every entry, so a list shortened
    /// during the run ends it. Must be set.
    std::function<QString()> list;
    /// Called after every entry with the entries done and the entry count; the
    /// window lets pending input run here, the command line draws its progress.
    std::function<void(int done, int total)> progress;
    /// `StopMake`: set (by "Stop make", Ctrl+C) to end the run after the entry in
    /// progress. May be null.
    const std::atomic<bool> *stopMake = nullptr;
};

/// How a run ended.
struct LibRunResult {
    LibRunRefusal refusal = LibRunRefusal::None; ///< not None: nothing was written
    int entriesDone = 0;                         ///< records or blocks in the library
    bool stopped = false;                        ///< ended by the stop flag
    OutputState state;        ///< TXT: the state after the last document (counter advanced)
    QStringList lastDocument; ///< TXT: the last character's document (the output pane)
    QStringList warnings;     ///< TXT: values the documents shortened, each said once
    int clipped = 0;          ///< entries whose glyph the W x H cell (or the drawing) cut
    // Sizes at a glance (KernoFormat 0 to 3): what the records come to uncompressed
    // and compressed, and how many grow when compressed.
    qint64 rawBytes = 0;
    qint64 compressedBytes = 0;
    int grownRecords = 0;
    qint64 txtStart = -1; ///< TXT: where the run's bytes begin in the library file
};

/// An output kind of a library run: see the top of this file.
class LibSink {
  public:
    virtual ~LibSink() = default;
    /// Before the first entry: opens the files the sink replaces as files of `targets`.
    virtual void Open(TargetSet &targets);
    /// Work on one entry's cell ahead of Take; may run on any thread, several at once.
    virtual void Prepare(LibEntry &entry, WorkPicture &cell) const;
    /// One entry, in list order, on the run's thread; `cell` holds its W x H cell.
    virtual void Take(const LibEntry &entry, WorkPicture &cell) = 0;
    /// After the last entry (also when stopped), before the run returns.
    virtual void Finish(LibRunResult &result);
};

/// `WriteBinRecord`: the cell in `picture` as one record of a BIN library, the bytes
/// "Make font data" prints for it in KernoFormat 0 to 3 (compressed when
/// KernoCompress), nothing else. Other formats give no bytes.
std::vector<uint8_t> BinRecordBytes(const Settings &settings, WorkPicture &picture);

/// The record both ways, raw and compressed, from one scan (KernoCompress is not
/// read). Other formats give no bytes.
MonoFontForms BinRecordForms(const Settings &settings, WorkPicture &picture);

/// One run over the list, entry after entry, each cell the one RenderLibChar makes,
/// shown in `picture` and given to every sink in list order. Counts the entries the
/// cell clips, or a fixed drawing size ("Auto Set" off) cuts. No refusal check (CheckLibRun): the
/// caller's.
LibRunResult RunLibSinks(const LibRun &run, const LibRunHooks &hooks, WorkPicture &picture,
                         const std::vector<LibSink *> &sinks);

/// `MakeFontLib`: one run over the list, entry after entry, each cell made by
/// RenderLibChar in `picture`.
///  - TXT: appends the header block with the first entry's block (AddLibEntry) to the
///    export file, then each entry's block as it is made, holding the file's lock for
///    the whole run so that another run's blocks never come in between.
///  - BIN: writes each entry's record to a temporary file that replaces `binPath`
///    when the run ends or stops.
/// A stopped run keeps exactly the blocks or records of the entries finished before
/// the stop; a killed TXT run leaves whole blocks. Throws CoreError when a library
/// file cannot be created or written (a BIN library then stays as it was; a TXT
/// library keeps the blocks written before) or when a document cannot be made.
/// `moreSinks` are given every entry after the library's own sink (a header, say).
LibRunResult MakeFontLib(const LibRun &run, const LibRunHooks &hooks, WorkPicture &picture,
                         const LanguageAll &texts, const std::vector<LibSink *> &moreSinks = {});
