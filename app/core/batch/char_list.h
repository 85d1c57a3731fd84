#pragma once

#include <QString>

// The character set list of a font library run: a UTF-16 text whose every code
// unit is one entry. Line breaks are CR LF pairs, so they give two entries (CR and
// LF); a character outside the Basic Multilingual Plane gives two (its surrogates).

/// Number of entries in `list`: its length in UTF-16 code units.
int GetCharCount(const QString &list);

/// Entry `i` of `list`, counted from 1: the one-code-unit text at that position.
/// A position before 1 or beyond the end gives the empty text.
QString CharListEntry(const QString &list, int i);

/// The largest list file read: 16 MiB (every Unicode character fits in a fifth of it).
constexpr qint64 kMaxCharListBytes = 16LL << 20;

/// The list text held in the bytes of a list file:
///  - FF FE first: the rest is UTF-16 little-endian;
///  - FE FF first: the rest is UTF-16 big-endian;
///  - NUL bytes without a mark: UTF-16 in the byte order in which its line breaks (else
///    the NUL high bytes of ASCII characters) appear;
///  - otherwise UTF-8, the system encoding (a leading UTF-8 mark EF BB BF is dropped),
///    and text that is not valid UTF-8 as GB18030 (which holds GB2312).
/// Line breaks of any form (CR, LF, CR LF) become CR LF; nothing else changes and
/// no line break is added at the end.
/// Throws CoreError naming `fileName` when UTF-16 data has an odd byte count, NUL bytes
/// fit no UTF-16 order, or the text is neither UTF-8 nor GB18030 (such a file would
/// give wrong characters).
QString DecodeCharList(const QByteArray &bytes, const QString &fileName);

/// Reads the list file at `path` (at most kMaxCharListBytes) with DecodeCharList.
/// Throws CoreError naming the file when it cannot be read, is too large or cannot be
/// decoded.
QString LoadCharListFile(const QString &path);

/// Every line break of `text` (CR, LF or CR LF) as CR LF.
QString NormalizeLineBreaks(const QString &text);

/// Where "GB2312.txt" is read from: beside the program, else in the installed
/// data folder (…/share/runeplot/GB2312.txt), else the copy built into the program.
QString Gb2312ListPath();

/// The GB2312 list: 8,178 entries, every cell of rows 1 to 87 in code order, so
/// the character of code (hi, lo) is entry (hi - 0xA1) * 94 + (lo - 0xA1) + 1.
/// Throws CoreError when the file cannot be read.
QString LoadGb2312List();
