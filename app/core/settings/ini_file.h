#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

/// The keys of an INI file as "Section/Key" -> value.
using IniValues = QMap<QString, QString>;

/// Reads an INI file the way Windows INI files are read: a value is
/// everything after the first '=' up to the end of the line, trimmed, with
/// one pair of enclosing double quotes removed; commas, semicolons and
/// backslashes inside it are plain characters. Lines starting with ';' or '#'
/// are comments, lines without '=' are skipped, a repeated key keeps its last
/// value. Sections and keys the program knows are matched without regard to
/// case. The file's encoding is GuessTextEncoding's (UTF-8 unless there is clear evidence
/// of GB18030, an old Chinese Windows file, or of UTF-16; bytes that are no text read as
/// U+FFFD), the same that UpdateIniFile keeps; lines are split on LF before they are
/// decoded. White space and byte-order marks around a line are not part of it. A
/// missing, unreadable or folder path, or a file larger than 1 MiB, gives no values.
IniValues ReadIniFile(const QString &path);

/// ReadIniFile, except that a path that exists but cannot be read (a folder, no
/// permission, larger than 1 MiB) throws CoreError naming the file and the reason.
/// A missing file gives no values.
IniValues ReadIniFileOrThrow(const QString &path);

/// Writes `values` ("Section/Key" -> value) into the INI file at `path` and drops the keys
/// in `removed`, changing nothing else: comment lines, unknown keys, blank lines, line ends
/// and bytes that are not text stay byte for byte; a key whose value is unchanged keeps its
/// line as it was; a key that is missing is added after the last key of its section, or in
/// a new section at the end (in the program's order). An existing file keeps its encoding
/// as ReadIniFile finds it (UTF-8, GB18030 or UTF-16, its byte-order mark and its line
/// ends); a new one is UTF-8. An update that would make the next read find another
/// encoding is refused. Takes time in proportion to the file's size. A value with
/// spaces at either end, or enclosed in quotes, is written in quotes so that it reads back
/// the same. The file is replaced with ReplaceFile, as a whole or not at all. Throws
/// CoreError naming the file and the reason (also when the existing file cannot be read,
/// or is larger than 1 MiB, so that it is never replaced by a file without its lines).
void UpdateIniFile(const QString &path, const IniValues &values, const QStringList &removed);

/// True when `value` can be stored on one line (holds no line break).
bool IniValueStorable(const QString &value);
