#pragma once

#include "batch/lib_cell.h"
#include "batch/lib_lines.h"
#include "output/output_state.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class LanguageAll;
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
    LibCellSettings cell;   ///< font, offsets, W, H, alignment
    Settings settings;      ///< KernoFormat, KernoCompress, the document settings
    OutputState state;      ///< TXT: the array name's counter and the other document state
    QString fontFileName;   ///< TXT library (the export file)
    QString binPath;        ///< BIN library
    LibHeaderValues header; ///< TXT: what the header block quotes (the dialog's lines)
    QDateTime now = QDateTime::currentDateTime(); ///< quoted by Full notes
};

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
};

/// `WriteBinRecord`: the cell in `picture` as one record of a BIN library, the bytes
/// "Make font data" prints for it in KernoFormat 0 to 3 (compressed when
/// KernoCompress), nothing else. Other formats give no bytes.
std::vector<uint8_t> BinRecordBytes(const Settings &settings, WorkPicture &picture);

/// `MakeFontLib`: one run over the list, entry after entry, each cell made by
/// RenderLibChar in `picture`.
///  - TXT: appends the header block to the export file, collects one block per entry
///    (AddLibEntry) and appends them when the run ends or stops.
///  - BIN: writes each entry's record to a temporary file that replaces `binPath`
///    when the run ends or stops.
/// A stopped run keeps exactly the blocks or records of the entries finished before
/// the stop. Throws CoreError when a library file cannot be created or written (a
/// BIN library then stays as it was) or when a document cannot be made (the blocks
/// finished before are written first).
LibRunResult MakeFontLib(const LibRun &run, const LibRunHooks &hooks, WorkPicture &picture,
                         const LanguageAll &texts);
