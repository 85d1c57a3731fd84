#pragma once

#include <QMap>
#include <QString>

/// The keys of an INI file as "Section/Key" -> value.
using IniValues = QMap<QString, QString>;

/// Reads an INI file the way Windows INI files are read: a value is
/// everything after the first '=' up to the end of the line, trimmed, with
/// one pair of enclosing double quotes removed; commas, semicolons and
/// backslashes inside it are plain characters. Lines starting with ';' or '#'
/// are comments, lines without '=' are skipped, a repeated key keeps its last
/// value. Sections and keys the program knows are matched without regard to
/// case. A file that is not valid UTF-8 is read as GB18030 (an old Chinese
/// Windows file). A missing or unreadable file gives no values.
IniValues ReadIniFile(const QString &path);

/// Writes all values as a UTF-8 INI file, replacing the file as a whole or
/// not at all: the program's sections and keys first in the program's order,
/// then any others. A value with spaces at either end, or enclosed in
/// quotes, is written in quotes so that it reads back the same. Returns an
/// empty text on success, else the reason.
QString WriteIniFile(const QString &path, const IniValues &values);

/// True when `value` can be stored on one line (holds no line break).
bool IniValueStorable(const QString &value);
