#pragma once

#include <QString>

/// One line of a run's progress for a terminal: a bar of `barWidth` cells, the
/// entries done and the total, the rate in entries per second and the time left:
/// "[##########----------]  4089/8178  5230/s  0:01 left". Before any time has
/// passed the rate and the time left read "-".
QString LibProgressLine(int done, int total, qint64 elapsedMs, int barWidth = 30);

/// The patterns of the lines below. The defaults are the command line's English; the
/// window passes its table's texts of the active language.
struct LibLineTexts {
    QString glyphOne = QStringLiteral("%1 glyph");   ///< one glyph
    QString glyphMany = QStringLiteral("%1 glyphs"); ///< any other count
    QString clipLine = QStringLiteral("%1 x %2 cells: %3 clipped");
    QString sizesLine = QStringLiteral("%1 records: %2 bytes raw, %3 compressed; %4 grow when "
                                       "compressed");
};

/// "1 glyph", "0 glyphs", "12 glyphs".
QString LibGlyphCount(int glyphs, const LibLineTexts &texts = {});

/// What a run's cell did to the glyphs, said at the end of every run:
/// "16 x 16 cells: 3 glyphs clipped" ("1 glyph", "0 glyphs").
QString LibClipLine(int clipped, int cellWidth, int cellHeight, const LibLineTexts &texts = {});

/// The records' sizes at a glance: "8178 records: 261696 bytes raw, 201230 compressed;
/// 12 grow when compressed". Empty when there are no records (formats 4 to 6).
QString LibSizesLine(int records, qint64 rawBytes, qint64 compressedBytes, int grownRecords,
                     const LibLineTexts &texts = {});
