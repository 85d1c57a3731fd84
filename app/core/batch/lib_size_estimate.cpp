#include "batch/lib_size_estimate.h"

#include "batch/char_list.h"
#include "batch/font_lib_run.h"
#include "batch/glyph_run_render.h"
#include "batch/lib_sampling.h"
#include "output/formats.h"
#include "picture/work_picture.h"

#include <algorithm>

namespace {

// `part` of the sample scaled to `whole` entries, rounded to the nearest.
qint64 Scaled(qint64 part, int sampled, int whole) {
    return (part * whole + sampled / 2) / sampled;
}

} // namespace

LibSizeEstimate EstimateLibSizes(const QString &list, const LibCellSettings &cell,
                                 const Settings &settings, const std::atomic<bool> *cancel) {
    LibSizeEstimate estimate;
    const int count = GetCharCount(list);
    const int sampled = std::min(count, kLibSampleCount);
    if (sampled == 0 || !IsMonochromeFormat(settings.KernoFormat))
        return estimate;
    GlyphRunRenderer renderer(cell.render);
    WorkPicture picture;
    picture.ToMonochrome();
    qint64 rawSum = 0;
    qint64 compressedSum = 0;
    int grown = 0;
    for (int i = 1; i <= sampled; ++i) {
        if (cancel && cancel->load())
            return {};
        MakeLibCell(renderer, CharListEntry(list, i), cell, picture);
        const MonoFontForms forms = BinRecordForms(settings, picture);
        const qint64 rawSize = qint64(forms.raw.size());
        const qint64 compressedSize = qint64(forms.compressed.size());
        rawSum += rawSize;
        compressedSum += compressedSize;
        if (compressedSize > rawSize)
            ++grown;
    }
    estimate.records = count;
    estimate.rawBytes = Scaled(rawSum, sampled, count);
    estimate.compressedBytes = Scaled(compressedSum, sampled, count);
    estimate.grownRecords = int(Scaled(grown, sampled, count));
    return estimate;
}
