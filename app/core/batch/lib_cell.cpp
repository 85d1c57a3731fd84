#include "batch/lib_cell.h"

#include "batch/char_list.h"
#include "batch/glyph_cell.h"
#include "batch/glyph_run_render.h"
#include "fixes/fixed_glyphs.h"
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

void TrimLibChar(const LibCellSettings &settings, WorkPicture &picture) {
    if (settings.align != LibAlign::NoChange)
        RunTransformation(picture, Transformation::CompressSize, true);
}

void CutToLibCell(const LibCellSettings &settings, WorkPicture &picture) {
    picture.Resize(picture.Width(), settings.cellHeight);
    picture.Resize(settings.cellWidth, settings.cellHeight);
}

void RenderTrimmedChar(const QString &character, const LibCellSettings &settings,
                       WorkPicture &picture) {
    RenderText(character, settings.render, picture);
    TrimLibChar(settings, picture);
}

void RenderUnalignedCell(const QString &character, const LibCellSettings &settings,
                         WorkPicture &picture) {
    RenderTrimmedChar(character, settings, picture);
    CutToLibCell(settings, picture);
}

void AlignLibCell(LibAlign align, WorkPicture &picture) {
    if (align != LibAlign::NoChange)
        RunTransformation(picture, kAlignMoves[int(align)], true);
}

QString RenderLibChar(const QString &list, int i, const LibCellSettings &settings,
                      WorkPicture &picture) {
    const QString character = CharListEntry(list, i);
    if (settings.fixes && settings.fixes->DrawCell(character, settings, picture))
        return character;
    RenderUnalignedCell(character, settings, picture);
    AlignLibCell(settings.align, picture);
    return character;
}

CellFit MakeLibCell(GlyphRunRenderer &renderer, const QString &character,
                    const LibCellSettings &settings, WorkPicture &picture, CellShift *shift) {
    if (shift)
        *shift = CellShift{};
    if (!settings.drawCell) {
        picture.Resize(0, 0);
        return {};
    }
    if (settings.fixes)
        if (const std::optional<CellFit> fixed =
                settings.fixes->DrawCell(character, settings, picture))
            return *fixed;
    if (!renderer.TakesGlyphRun(character, picture.Form() == PictureForm::Monochrome)) {
        RenderText(character, settings.render, picture);
        const CellFit fit = GlyphCellFit(picture.Image(), settings.align);
        if (shift)
            *shift = GlyphCellShift(picture.Image(), settings.align, settings.cellWidth,
                                    settings.cellHeight);
        TrimLibChar(settings, picture);
        CutToLibCell(settings, picture);
        AlignLibCell(settings.align, picture);
        return fit;
    }
    CellFit fit;
    const std::vector<uint8_t> rows = renderer.CellRows(
        character.at(0), settings.align, settings.cellWidth, settings.cellHeight, &fit, shift);
    picture.ImportRaw(settings.cellWidth, settings.cellHeight,
                      WorkPicture::RowBytes(settings.cellWidth), rows.data(), rows.size());
    return fit;
}

CellFit LibCellFromCanvas(const QImage &canvas, const LibCellSettings &settings,
                          WorkPicture &picture, CellShift *shift) {
    CellFit fit;
    const std::vector<uint8_t> rows =
        GlyphCellRows(canvas, settings.align, settings.cellWidth, settings.cellHeight, &fit, shift);
    picture.ImportRaw(settings.cellWidth, settings.cellHeight,
                      WorkPicture::RowBytes(settings.cellWidth), rows.data(), rows.size());
    return fit;
}
