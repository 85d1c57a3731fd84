#include "batch/lib_cell.h"

#include "batch/char_list.h"
#include "picture/transformation_pass.h"
#include "picture/work_picture.h"

namespace {

// The alignment buttons of the tool panel, by LibAlign value; "No change" has none.
constexpr Transformation kAlignMoves[] = {
    Transformation::AlignCenter,      Transformation::AlignTopLeft,
    Transformation::AlignBottomLeft,  Transformation::AlignTopRight,
    Transformation::AlignBottomRight,
};

} // namespace

void RenderTrimmedChar(const QString &character, const LibCellSettings &settings,
                       WorkPicture &picture) {
    RenderText(character, settings.render, picture);
    if (settings.align != LibAlign::NoChange)
        RunTransformation(picture, Transformation::CompressSize, true);
}

void RenderUnalignedCell(const QString &character, const LibCellSettings &settings,
                         WorkPicture &picture) {
    RenderTrimmedChar(character, settings, picture);
    picture.Resize(picture.Width(), settings.cellHeight);
    picture.Resize(settings.cellWidth, settings.cellHeight);
}

void AlignLibCell(LibAlign align, WorkPicture &picture) {
    if (align != LibAlign::NoChange)
        RunTransformation(picture, kAlignMoves[int(align)], true);
}

QString RenderLibChar(const QString &list, int i, const LibCellSettings &settings,
                      WorkPicture &picture) {
    const QString character = CharListEntry(list, i);
    RenderUnalignedCell(character, settings, picture);
    AlignLibCell(settings.align, picture);
    return character;
}
