#pragma once

#include "batch/lib_options.h"
#include "raster/render_text.h"

#include <QString>

class WorkPicture;

/// How every cell of a library is made: the rasteriser's settings (font, offsets,
/// "Auto Set" or fixed size) and the dialog's cell and alignment.
struct LibCellSettings {
    RenderSettings render;
    LibAlign align = LibAlign::NoChange;
    int cellWidth = 0;  ///< W
    int cellHeight = 0; ///< H
};

/// Renders `character` with RenderText and, unless the alignment is "No change",
/// trims the picture to its ink ("Compress size"). A picture without ink stays as
/// rendered. This is what the sampling measures.
void RenderTrimmedChar(const QString &character, const LibCellSettings &settings,
                       WorkPicture &picture);

/// RenderTrimmedChar, then the picture cut or extended to W x H at the top-left
/// corner (new area white). No alignment: the previews start from this.
void RenderUnalignedCell(const QString &character, const LibCellSettings &settings,
                         WorkPicture &picture);

/// Applies the cell's alignment move to the picture ("Move to center", the four
/// corners); "No change" leaves the glyph where the rasteriser's offsets put it.
void AlignLibCell(LibAlign align, WorkPicture &picture);

/// `RenderLibChar`: entry `i` of `list` (counted from 1) as the run's W x H cell in
/// the picture: rendered, trimmed, cut to the cell and aligned. Returns the entry
/// (empty beyond the end of the list, which gives a blank cell).
QString RenderLibChar(const QString &list, int i, const LibCellSettings &settings,
                      WorkPicture &picture);
