#include "batch/lib_sampling.h"

#include "batch/char_list.h"
#include "batch/glyph_cell.h"
#include "batch/lib_lines.h"
#include "picture/work_picture.h"

#include <algorithm>

namespace {

QImage ResizedCopy(const QImage &image, int width, int height) {
    WorkPicture copy(image);
    copy.Resize(width, height);
    return copy.Image();
}

// One sampled entry, compared as SampleLibChars says.
void SampleChar(const QString &character, const LibCellSettings &settings, bool inkOnly,
                LibSample &sample, WorkPicture &picture) {
    RenderText(character, settings.render, picture);
    if (inkOnly && GlyphCellFit(picture.Image(), settings.align).width == 0)
        return;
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
}

} // namespace

LibSample SampleLibChars(const QString &list, const LibCellSettings &settings,
                         WorkPicture &picture) {
    LibSample sample;
    const int count = std::min(GetCharCount(list), kLibSampleCount);
    for (const bool inkOnly : {true, false}) {
        for (int i = 1; i <= count; ++i)
            SampleChar(CharListEntry(list, i), settings, inkOnly, sample, picture);
        if (sample.maxWidth > 0)
            break; // some entry has ink
    }
    return sample;
}

void ChangeMoveRadio(LibAlign align, LibPreviews &previews, WorkPicture &picture) {
    for (QImage *preview : {&previews.max, &previews.min}) {
        picture.SetImage(*preview);
        AlignLibCell(align, picture);
        *preview = picture.Image();
    }
}

LibDialogView AutoShowFont(const QString &list, const LibCellSettings &settings, bool autoSize,
                           const ConversionContext &context, WorkPicture &picture) {
    LibDialogView view;
    view.sample = SampleLibChars(list, settings, picture);
    LibCellSettings cell = settings;
    if (autoSize) {
        cell.cellHeight = std::clamp(view.sample.maxHeight, 0, kMaxLibCellSide);
        cell.cellWidth = std::clamp(view.sample.maxWidth, 0, kMaxLibCellSide);
    }
    view.cellWidth = cell.cellWidth;
    view.cellHeight = cell.cellHeight;

    RenderUnalignedCell(view.sample.maxChar, cell, picture);
    view.previews.max = picture.Image();
    RenderUnalignedCell(view.sample.minChar, cell, picture);
    view.previews.min = picture.Image();
    view.minDocument = OutputFont(context, picture);
    ChangeMoveRadio(cell.align, view.previews, picture);

    const int count = GetCharCount(list);
    view.countLine = LibCountLine(count, context.texts);
    view.sizeLine = LibSizeLine(count, view.minDocument.state.DataSize, context.texts);
    const QFont &font = settings.render.font;
    // A font given in pixels is quoted in points at the rasteriser's 96 dpi.
    const int points = font.pointSize() > 0 ? font.pointSize() : qRound(font.pixelSize() * 0.75);
    view.fontLine = LibFontLine(font.family(), points, context.texts);
    return view;
}

FontDocument ChangeHeight(int cellWidth, int cellHeight, LibPreviews &previews,
                          const ConversionContext &context, WorkPicture &picture) {
    if (cellWidth == 0 || cellHeight == 0)
        return FontDocument{QStringList(), context.state, QString()};
    picture.Resize(cellWidth, cellHeight);
    previews.max = ResizedCopy(previews.max, cellWidth, cellHeight);
    previews.min = ResizedCopy(previews.min, cellWidth, cellHeight);
    return OutputFont(context, picture);
}
