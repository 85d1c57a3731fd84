#pragma once

#include "output/conversion.h"

#include <QString>
#include <QStringList>

class WorkPicture;

/// Appends `lines` to the end of the TXT library (the export file), each ended by
/// CR LF, in UTF-8. The bytes already in the file stay exactly as they were; when the
/// file does not end with a line break, CR LF comes first. A missing file is created.
/// Either every line is appended or the file is left as it was: throws CoreError
/// naming the file and the reason.
void AppendLibLines(const QString &path, const QStringList &lines);

/// `WriteLibHeader`: appends the header block (LibHeaderLines) to the TXT library.
void WriteLibHeader(const QString &path, const QStringList &headerLines);

/// `AddLibEntry`: the document of the cell in `picture` for `character`, as "Make font
/// data" shows it with the character as a new source (the array name advances), in
/// the current KernoFormat (every format is allowed in a TXT library). Appends the
/// line "/* <character> */" and the document's lines to `libLines`, and returns the
/// document with the state after it.
FontDocument AddLibEntry(const QString &character, const ConversionContext &context,
                         WorkPicture &picture, QStringList &libLines);
