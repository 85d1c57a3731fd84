#pragma once
// Text quoted into generated source (typed text, file paths, font names, list entries),
// and the names a document declares. A quoted value stays readable: only what could end
// its comment, start a line of code or upset the compiler is replaced.

#include <QString>

/// `text` made safe inside a comment of the text form `txtFormat` (C or assembler):
/// line breaks and other control characters become spaces; in C, "*/" becomes "* /"
/// and "/*" becomes "/ *" (a nested opening is a warning), so the comment cannot end
/// early, and the trigraph "??/" becomes "?? /" (it would splice lines). Assembler
/// comments run to the line end, so only line breaks matter there.
QString CommentSafe(const QString &text, int txtFormat);

/// A whole comment line quoting `text`: "/* <text> */" in C, "; <text>" in assembler.
QString CommentLine(const QString &text, int txtFormat);

/// The label of an array name in the assembler form: the declaration's last word,
/// the identifier ("unsigned char code Bmp001" -> "Bmp001"), so the label line is one
/// an assembler takes.
QString AssemblerLabel(const QString &declaration);

/// True when a C declaration names a byte element type (char, int8_t, uint8_t, u8,
/// s8): an array of it cannot hold 16-bit words.
bool DeclaresByteArray(const QString &declaration);
