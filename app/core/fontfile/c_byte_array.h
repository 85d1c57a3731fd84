#pragma once
// Bytes as a C array initialiser, and back: the C forms of the font files, and the
// sheet that reads a written C file again. Also the comment those files open with.

#include "batch/ink_glyph.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

/// The items of a C array initialiser for `bytes`: lines of "    0x12, 0x34, ...", 16
/// bytes a line, each line ending in a line break.
QByteArray CArrayItems(const QByteArray &bytes);

/// The bytes of the first array initialiser of `source`: the numbers between the first
/// "= {" and its "}", hexadecimal ("0x1F"), decimal or octal, comments skipped. Throws
/// CoreError naming what is wrong when there is no such initialiser, an item is not a
/// number of 0..255, or the text ends first.
QByteArray CArrayBytes(const QByteArray &source);

/// The kind of comment a C font file opens with.
enum class CComment {
    Line,  ///< "// <what>. Made by Runeplot <version><madeFor>."
    Block, ///< "/*\n * <what>.\n * Made by Runeplot <version><madeFor>.", left open
};

/// The opening comment of a C font file: which font, what the file holds of it and what
/// made it, where <what> is "<family> <style>, <size> px<depth>: <count> glyphs <holding>"
/// ("DejaVu Sans Book, 16 px: 95 glyphs as a u8g2 font, 1234 bytes"). No line break at
/// the end. The names come from font files: quoted so that none can end the comment or
/// (in a line comment, as a backslash) join the next line to it.
QString CFontFileOpening(CComment comment, const InkFontInfo &info, size_t glyphCount,
                         const QString &holding, const QString &depth = {},
                         const QString &madeFor = {});
