#include "batch/lib_size_estimate.h"

#include "base/formats.h"
#include "batch/char_list.h"
#include "batch/font_lib_run.h"
#include "picture/work_picture.h"

LibSizeEstimate EstimateLibSizes(const QString &list, const LibCellSettings &cell,
                                 const Settings &settings, const std::atomic<bool> *cancel,
                                 int threads) {
    LibSizeEstimate estimate;
    const int count = GetCharCount(list);
    if (count == 0 || !IsMonochromeFormat(settings.KernoFormat))
        return estimate;
    // A run without outputs: every record is made, measured both ways and dropped.
    // A sample would not do: a list's first entries (GB2312's punctuation) are
    // nothing like its bulk.
    LibRun run;
    run.cell = cell;
    run.settings = settings;
    run.threads = threads;
    LibRunHooks hooks;
    hooks.list = [&list] { return list; };
    hooks.stopMake = cancel;
    WorkPicture picture;
    picture.ToMonochrome();
    const LibRunResult result = RunLibSinks(run, hooks, picture, {});
    if (result.stopped)
        return {};
    estimate.records = result.entriesDone;
    estimate.rawBytes = result.rawBytes;
    estimate.compressedBytes = result.compressedBytes;
    estimate.grownRecords = result.grownRecords;
    return estimate;
}
