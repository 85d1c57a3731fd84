#pragma once

#include "batch/lib_cell.h"
#include "settings/settings.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

/// What a BIN library of the whole list is expected to come to, uncompressed and
/// compressed, from the records of the sampled entries (the first 49, as the dialog
/// samples them). Exact for a list of 49 entries or fewer.
struct LibSizeEstimate {
    int records = 0;     ///< the list's entry count
    qint64 rawBytes = 0; ///< 0: the format has no records (KernoFormat 4 to 6)
    qint64 compressedBytes = 0;
    int grownRecords = 0; ///< records longer compressed than raw
};

/// Makes the sampled entries' cells as the run does (MakeLibCell into a monochrome
/// picture), each cell's record raw and compressed (BinRecordForms), and scales the
/// sums and the count of grown records from the sample to the whole list, rounded to
/// the nearest. `settings` gives the format; its KernoCompress is not used. Draws
/// with fonts of the calling thread, so it may run on a worker thread. Stops early,
/// giving an empty estimate, when `cancel` is set.
LibSizeEstimate EstimateLibSizes(const QString &list, const LibCellSettings &cell,
                                 const Settings &settings,
                                 const std::atomic<bool> *cancel = nullptr);
