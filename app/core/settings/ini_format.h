#pragma once

#include <QSettings>

/// A QSettings INI format that keeps values literally, as Windows INI files
/// hold them: everything after the first '=' up to the end of the line,
/// trimmed, with one pair of enclosing double quotes removed. Commas,
/// semicolons and backslashes inside a value are plain characters. Lines
/// starting with ';' or '#' are comments. Sections and keys the program
/// knows are matched without regard to case. A file that is not valid UTF-8
/// is read as GB18030 (an old Chinese Windows file). Writing puts the known
/// sections and keys first, in the program's order, and quotes a value with
/// spaces at either end or enclosing quotes so that it reads back the same.
QSettings::Format LiteralIniFormat();

/// True when `value` can be stored on one line (holds no line break).
bool IniValueStorable(const QString &value);
