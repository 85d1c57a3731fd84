#pragma once
// Export: each font data document appended to the export file.

#include "base/formats.h"

#include <QString>
#include <QStringList>

/// Appends `lines` to the end of a text file, each ended by CR LF, in UTF-8. The
/// bytes already in the file stay exactly as they were; when the file does not end
/// with a line break, CR LF is written first. A missing file is created. Either every
/// line is appended or the file is left as it was (AppendToFile: one write in append
/// mode, so concurrent writers never tear each other's blocks): throws CoreError naming the file
/// and the reason.
void AppendLinesToFile(const QString &fileName, const QStringList &lines);

/// `DoToFile`: appends the line "/* <sourceName> */" and the document lines to the end
/// of the export file, each line ended by CR LF, in UTF-8. The bytes already in the file
/// stay exactly as they were; when the file does not end with a line break, CR LF is
/// written first. A missing file is created. Either the whole block is appended or the
/// file is left as it was: throws CoreError naming the file and the reason.
/// The source line is "; <sourceName>" in the assembler form (`txtFormat` 1), and the
/// name is quoted safely either way (CommentLine).
/// Returns the file's name without its folder, for the status bar.
QString DoToFile(const QString &fileName, const QString &sourceName, const QStringList &lines,
                 int txtFormat = kTextC);

/// `lines` as the export file holds them: each ended by CR LF, in UTF-8.
QByteArray ExportBlock(const QStringList &lines);
/// The export file's line break, CR LF.
QByteArray ExportLineBreak();
