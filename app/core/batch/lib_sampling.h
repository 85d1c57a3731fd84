#pragma once

#include "batch/lib_cell.h"
#include "output/conversion.h"

#include <QImage>
#include <QString>

class LanguageAll;
class WorkPicture;

/// Entries the sampling visits: the first 49 of the list, fewer when it is shorter.
constexpr int kLibSampleCount = 49;

/// The widest/tallest and the narrowest/lowest of the sampled characters.
struct LibSample {
    int maxWidth = 0;
    int maxHeight = 0;
    int minWidth = 1000;
    int minHeight = 1000;
    QString maxChar; ///< `MaxSampleChar`
    QString minChar; ///< `MinSampleChar`
};

/// Renders and trims (as RenderTrimmedChar) entries 1 to 49 of `list` and compares
/// each picture's size in this order: height above the maximum, width above the
/// maximum, height below the minimum, width below the minimum; each comparison that
/// holds stores the size and the character. Equal sizes change nothing. Entries
/// without ink (a blank, a line break) are passed over, unless no sampled entry has
/// ink: then every one counts, as drawn.
LibSample SampleLibChars(const QString &list, const LibCellSettings &settings,
                         WorkPicture &picture);

/// The two previews of the dialog, "Max :" and "Min :".
struct LibPreviews {
    QImage max;
    QImage min;
};

/// `ChangeMoveRadio`: aligns both previews with `align` through the working picture,
/// the maximum first. The picture ends holding the aligned minimum character.
void ChangeMoveRadio(LibAlign align, LibPreviews &previews, WorkPicture &picture);

/// What the dialog shows after sampling.
struct LibDialogView {
    int cellWidth = 0;  ///< W, the sampled maximum under "Auto Size"
    int cellHeight = 0; ///< H
    LibSample sample;
    LibPreviews previews;     ///< aligned
    FontDocument minDocument; ///< "Make font data" of the minimum character's cell;
                              ///< its state's DataSize is one cell's data size
    QString countLine;        ///< `Label1`
    QString sizeLine;         ///< `Label4`: entry count x DataSize
    QString fontLine;         ///< `Label2`
};

/// `AutoShowFont` without the widgets: samples the list, sizes the cell under
/// `autoSize` (W and H kept in 0..500, else those of `settings`), renders the two
/// previews unaligned, runs OutputFont on the minimum character's cell, then aligns
/// the previews. `context.state` should have an empty InputText (the dialog empties
/// the character input box), so the document quotes only the character.
/// The working picture ends holding the aligned minimum character's cell.
LibDialogView AutoShowFont(const QString &list, const LibCellSettings &settings, bool autoSize,
                           const ConversionContext &context, WorkPicture &picture);

/// `ChangeHeight`: when W and H are both non-zero, sets the picture and both
/// previews to W x H (top-left anchored, nothing re-rendered) and runs OutputFont
/// on the picture; its DataSize gives the new size line. Returns the document, or
/// an empty one when W or H is 0.
FontDocument ChangeHeight(int cellWidth, int cellHeight, LibPreviews &previews,
                          const ConversionContext &context, WorkPicture &picture);
