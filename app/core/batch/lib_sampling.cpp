#include "batch/lib_sampling.h"

#include "batch/char_list.h"
#include "batch/glyph_cell.h"
#include "batch/lib_lines.h"
#include "picture/work_picture.h"
#include "raster/font_info.h"

#include <algorithm>

namespace {

// One sampled entry, compared as SampleLibChars says. False: passed over, no ink.
bool SampleChar(const QString &character, const LibCellSettings &settings, bool inkOnly,
                LibSample &sample, WorkPicture &picture) {
    RenderText(character, settings.render, picture);
    if (inkOnly && GlyphCellFit(picture.Image(), settings.align).width == 0)
        return false;
    TrimLibChar(settings, picture);
    const int width = picture.Width();
    const int height = picture.Height();
    if (height > sample.maxHeight) {
        sample.maxHeight = height;
        sample.maxChar = character;
    }
    if (width > sample.maxWidth) {
        sample.maxWidth = width;
        sample.maxChar = character;
    }
    if (height < sample.minHeight) {
        sample.minHeight = height;
        sample.minChar = character;
    }
    if (width < sample.minWidth) {
        sample.minWidth = width;
        sample.minChar = character;
    }
    return true;
}

} // namespace

LibSample SampleLibChars(const QString &list, const LibCellSettings &settings,
                         WorkPicture &picture) {
    LibSample sample;
    const int count = GetCharCount(list);
    // Blank entries say nothing of the glyphs: the sample reaches past them.
    int inked = 0;
    for (int i = 1; i <= count && inked < kLibSampleCount; ++i) {
        sample.lastEntry = i;
        if (SampleChar(CharListEntry(list, i), settings, true, sample, picture))
            ++inked;
    }
    if (inked > 0)
        return sample;
    sample.lastEntry = std::min(count, kLibSampleCount);
    for (int i = 1; i <= sample.lastEntry; ++i)
        SampleChar(CharListEntry(list, i), settings, false, sample, picture);
    return sample;
}

void ChangeMoveRadio(LibAlign align, LibPreviews &previews, WorkPicture &picture) {
    for (QImage *preview : {&previews.max, &previews.min}) {
        picture.SetImage(*preview);
        AlignLibCell(align, picture);
        *preview = picture.Image();
    }
}

LibDialogView AutoShowFont(const QString &list, const LibCellSettings &settings, bool autoCell,
                           const ConversionContext &context, WorkPicture &picture) {
    LibDialogView view;
    view.sample = SampleLibChars(list, settings, picture);
    LibCellSettings cell = settings;
    if (autoCell) {
        cell.cellHeight = std::clamp(view.sample.maxHeight, 0, kMaxLibCellSide);
        cell.cellWidth = std::clamp(view.sample.maxWidth, 0, kMaxLibCellSide);
    }
    view.cellWidth = cell.cellWidth;
    view.cellHeight = cell.cellHeight;

    view.minDocument = DrawLibPreviews(view.sample, cell, context, view.previews, picture);

    const int count = GetCharCount(list);
    view.countLine = LibCountLine(count, context.texts);
    view.sizeLine = LibSizeLine(count, view.minDocument.state.DataSize, context.texts);
    const QFont &font = settings.render.font;
    // A font given in pixels is quoted in points at the rasteriser's 96 dpi.
    const int points = font.pointSize() > 0 ? font.pointSize() : qRound(font.pixelSize() * 0.75);
    view.fontLine = LibFontLine(UsedFontFamily(font), points, context.texts);
    return view;
}

FontDocument DrawLibPreviews(const LibSample &sample, const LibCellSettings &cell,
                             const ConversionContext &context, LibPreviews &previews,
                             WorkPicture &picture) {
    RenderUnalignedCell(sample.maxChar, cell, picture);
    previews.max = picture.Image();
    RenderUnalignedCell(sample.minChar, cell, picture);
    previews.min = picture.Image();
    FontDocument document = OutputFont(context, picture);
    ChangeMoveRadio(cell.align, previews, picture);
    return document;
}

FontDocument ChangeHeight(const LibSample &sample, const LibCellSettings &cell,
                          LibPreviews &previews, const ConversionContext &context,
                          WorkPicture &picture) {
    if (cell.cellWidth == 0 || cell.cellHeight == 0)
        return FontDocument{QStringList(), context.state, QString()};
    return DrawLibPreviews(sample, cell, context, previews, picture);
}
