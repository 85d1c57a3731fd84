#pragma once

#include "output/conversion.h"

#include <QString>
#include <QStringList>

class WorkPicture;

/// `WriteLibHeader`: appends the header block (LibHeaderLines) to the TXT library,
/// keeping what the file held (AppendLinesToFile).
void WriteLibHeader(const QString &path, const QStringList &headerLines);

/// `AddLibEntry`: the document of the cell in `picture` for `character`, as "Make font
/// data" shows it with the character as a new source (the array name advances), in
/// the current KernoFormat (every format is allowed in a TXT library). Appends the
/// line "/* <character> */" ("; <character>" in the assembler form, quoted safely, see
/// CommentLine) and the document's lines to `libLines`, and returns the
/// document with the state after it.
FontDocument AddLibEntry(const QString &character, const ConversionContext &context,
                         WorkPicture &picture, QStringList &libLines);
