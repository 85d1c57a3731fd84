#include "batch/lib_fit.h"

#include "batch/char_list.h"
#include "batch/lib_entry_pipeline.h"
#include "batch/lib_options.h"
#include "picture/work_picture.h"

#include <algorithm>

LibListFit LibListFit::Measure(const QString &list, const LibCellSettings &settings, int threads,
                               const std::atomic<bool> *cancel) {
    LibCellSettings measure = settings;
    measure.cellWidth = 0; // the workers only measure
    measure.cellHeight = 0;
    LibEntryPipeline pipeline(list, measure, LibEntryPipeline::ThreadCount(threads), nullptr);
    LibListFit fit;
    const int count = GetCharCount(list);
    fit.fits_.reserve(size_t(count));
    WorkPicture picture;
    picture.ToMonochrome();
    for (int i = 1; i <= count && !(cancel && cancel->load()); ++i) {
        const LibEntryPipeline::Made made = pipeline.Take(i);
        CellFit one = made.entry.fit;
        if (!made.made) {
            RenderText(CharListEntry(list, i), settings.render, picture);
            one = GlyphCellFit(picture.Image(), settings.align);
        }
        fit.fits_.push_back(
            {uint16_t(std::min(one.width, 0xFFFF)), uint16_t(std::min(one.height, 0xFFFF))});
        fit.holding_.width = std::max(fit.holding_.width, one.width);
        fit.holding_.height = std::max(fit.holding_.height, one.height);
    }
    return fit;
}

int LibListFit::ClippedBy(int cellWidth, int cellHeight) const {
    return int(std::count_if(fits_.begin(), fits_.end(), [&](const Size &size) {
        return size.width > cellWidth || size.height > cellHeight;
    }));
}

CellFit LibListFit::Holding() const {
    return {std::min(holding_.width, kMaxLibCellSide), std::min(holding_.height, kMaxLibCellSide)};
}

LibAutoCell SettleAutoCell(const LibListFit &fit, int proposedWidth, int proposedHeight) {
    LibAutoCell settled;
    settled.proposed = {proposedWidth, proposedHeight};
    settled.cell = settled.proposed;
    settled.proposedClips = fit.ClippedBy(proposedWidth, proposedHeight);
    if (settled.proposedClips > 0) {
        const CellFit holding = fit.Holding();
        settled.cell = {std::max(proposedWidth, holding.width),
                        std::max(proposedHeight, holding.height)};
    }
    return settled;
}
