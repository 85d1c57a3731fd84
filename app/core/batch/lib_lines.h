#pragma once

#include "batch/lib_options.h"

#include <QString>
#include <QStringList>

class LanguageAll;

// The "Font LIB option" dialog's label lines and the header block of a TXT
// library, which quotes them. Texts come from the active language.

/// The alignment's item text ("Top Left"), as the dialog lists it.
QString LibAlignText(LibAlign align, const LanguageAll &texts);

/// `Label1`: "The library contains Fonts:" and the entry count.
QString LibCountLine(int entryCount, const LanguageAll &texts);

/// `Label2`: the font's face name, " ", its size in points, " Size".
QString LibFontLine(const QString &faceName, int points, const LanguageAll &texts);

/// `Label4`: "Font LIB Size : ", entry count x `dataSize` (one cell's data bytes),
/// " Bytes". An estimate: exact for uncompressed records.
QString LibSizeLine(int entryCount, int dataSize, const LanguageAll &texts);

/// `Label3`, the target: "Export to : " and the export file for TXT,
/// "New BIN file : " and the BIN library's path for BIN.
QString LibTargetLine(LibFormat format, const QString &fontFileName, const QString &binPath,
                      const LanguageAll &texts);

/// What the header block of a TXT library quotes.
struct LibHeaderValues {
    int entryCount = 0; ///< entries of the list
    QString fontLine;   ///< LibFontLine of the rendering font
    int cellWidth = 0;  ///< W
    int cellHeight = 0; ///< H
    int dataSize = 0;   ///< data bytes of one cell, as the dialog measured it
    LibAlign align = LibAlign::NoChange;
};

/// The nine header lines of a TXT library, without line ends: the opening
/// comment line, the product line with "V3.92", the count line, the font, the
/// width, the height, the size estimate, the alignment and the closing line. In the
/// C form (TxtFormat 0) one /* */ comment; in the assembler form every line is a ";"
/// comment. The font name is quoted safely (CommentSafe).
QStringList LibHeaderLines(const LibHeaderValues &values, int txtFormat, const LanguageAll &texts);
