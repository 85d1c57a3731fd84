#pragma once

#include "batch/lib_cell.h"
#include "settings/settings.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

/// What a BIN library of the whole list comes to, uncompressed and compressed: every
/// entry's record made as the run makes it and measured, nothing written.
struct LibSizeEstimate {
    int records = 0;     ///< the list's entry count
    qint64 rawBytes = 0; ///< 0: the format has no records (KernoFormat 4 to 6)
    qint64 compressedBytes = 0;
    int grownRecords = 0; ///< records longer compressed than raw
};

/// Makes every entry's cell on the run's worker threads (RunLibSinks without
/// outputs), each cell's record raw and compressed (BinRecordForms), and sums them
/// with the count of grown records. `settings` gives the format; its KernoCompress
/// is not used. `threads` as LibRun::threads. Draws with fonts of the calling thread
/// and of its workers, so it may run on a worker thread. Stops early, giving an empty
/// estimate, when `cancel` is set.
LibSizeEstimate EstimateLibSizes(const QString &list, const LibCellSettings &cell,
                                 const Settings &settings,
                                 const std::atomic<bool> *cancel = nullptr, int threads = 0);
