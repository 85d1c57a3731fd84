#include "batch/lib_sampling.h"

#include "batch/char_list.h"
#include "batch/lib_lines.h"
#include "picture/work_picture.h"
#include "raster/font_info.h"

#include <algorithm>

namespace {

QImage ResizedCopy(const QImage &image, int width, int height) {
    WorkPicture copy(image);
    copy.Resize(width, height);
    return copy.Image();
}

} // namespace

LibSample SampleLibChars(const QString &list, const LibCellSettings &settings,
                         WorkPicture &picture) {
    LibSample sample;
    const int count = std::min(GetCharCount(list), kLibSampleCount);
    for (int i = 1; i <= count; ++i) {
        const QString character = CharListEntry(list, i);
        RenderTrimmedChar(character, settings, picture);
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
    view.fontLine = LibFontLine(UsedFontFamily(font), points, context.texts);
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
