#pragma once

#include "batch/lib_cell.h"
#include "output/conversion.h"

#include <QImage>
#include <QString>

class LanguageAll;
class WorkPicture;

/// Entries with ink the sampling compares: the first 49 of the list, fewer when it
/// holds fewer.
constexpr int kLibSampleCount = 49;

/// The widest/tallest and the narrowest/lowest of the sampled characters.
struct LibSample {
    int maxWidth = 0;
    int maxHeight = 0;
    int minWidth = 1000;
    int minHeight = 1000;
    QString maxChar;   ///< `MaxSampleChar`
    QString minChar;   ///< `MinSampleChar`
    int lastEntry = 0; ///< the last entry visited (from 1)
};

/// Renders and trims (as RenderTrimmedChar) the entries of `list` from the first on,
/// until 49 with ink are compared, and compares each picture's size in this order:
/// height above the maximum, width above the maximum, height below the minimum,
/// width below the minimum; each comparison that holds stores the size and the
/// character. Equal sizes change nothing. Entries without ink (a blank, a line break)
/// are passed over wherever they are, so a list that opens with blanks is sampled by
/// the glyphs after them. When no entry of the list has ink, entries 1 to 49 count,
/// as drawn.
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
    int cellWidth = 0;  ///< W, the sampled maximum under "Auto Size" (autoCell)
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
/// `autoCell` ("Auto Size": the sampled largest, W and H kept in 0..500, else those of
/// `settings`), renders the two
/// previews unaligned, runs OutputFont on the minimum character's cell, then aligns
/// the previews. `context.state` should have an empty InputText (the dialog empties
/// the character input box), so the document quotes only the character.
/// The working picture ends holding the aligned minimum character's cell.
LibDialogView AutoShowFont(const QString &list, const LibCellSettings &settings, bool autoCell,
                           const ConversionContext &context, WorkPicture &picture);

/// The previews and the picture for the sampled characters in `cell`: each made as
/// the run makes its cell (rendered, trimmed, cut to W x H, aligned). OutputFont runs
/// on the minimum character's cell before its alignment; the picture ends holding
/// the aligned minimum's cell.
FontDocument DrawLibPreviews(const LibSample &sample, const LibCellSettings &cell,
                             const ConversionContext &context, LibPreviews &previews,
                             WorkPicture &picture);

/// `ChangeHeight`: when the cell's W and H are both non-zero, redraws the picture and
/// both previews in the new cell (DrawLibPreviews); the document's DataSize gives the
/// new size line. Returns the document, or an empty one (nothing changed) when W or
/// H is 0, as while a size is typed.
FontDocument ChangeHeight(const LibSample &sample, const LibCellSettings &cell,
                          LibPreviews &previews, const ConversionContext &context,
                          WorkPicture &picture);
