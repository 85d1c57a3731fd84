#pragma once
// Byte and word lists as source text lines: the formatters of the font data document.
// Hexadecimal digits are upper case. Each function returns the lines without line
// breaks; whoever writes them out ends each line.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

/// `v` in upper-case hexadecimal with at least `minDigits` digits (more when needed).
QString HexDigits(uint32_t v, int minDigits);

/// C byte list: every byte as "0x" + two digits + ",", the last one included,
/// 16 bytes a line. Lines after the first begin with `indent`.
/// Zero bytes give one empty line.
QStringList HexLineC(const uint8_t *bytes, size_t count, const QString &indent = QString());

/// Assembler byte list: each line "DB " then every byte as "0" + two digits + "H,",
/// 16 bytes a line, the last byte of a line and of the list followed by a comma too.
/// Zero bytes give the line "DB ".
QStringList HexLineAsm(const uint8_t *bytes, size_t count);

/// C word list: every word as "0x" + four digits + ",", nine words a line.
/// Zero words give one empty line.
QStringList HexWordLines(const uint16_t *words, size_t count);

/// Assembler word list: each line "DW " then every word as "0" + four digits + "H,",
/// nine words a line, each followed by a comma. Zero words give the line "DW ".
QStringList HexWordLinesAsm(const uint16_t *words, size_t count);

/// The tile and palette layout: 16 bytes a line, separated by "," with none after the
/// last byte of the list. C form: "0x" + two digits, so full lines end with a comma
/// except the very last. Assembler form: each line begins "DB    " and has no comma at
/// its end. Zero bytes give no line.
QStringList TileByteLines(const uint8_t *bytes, size_t count, bool assembler);
