#pragma once

#include "files/text_encoding.h"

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

/// A list file's text and the encoding it was read in.
struct CharListLoad {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    QString evidence; ///< why the encoding was taken, when it is not UTF-8
};

/// The list text held in the bytes of a list file, in the encoding GuessTextEncoding
/// finds (a byte-order mark; else UTF-8 unless there is clear evidence of UTF-16 or
/// GB18030, which holds GB2312). A byte-order mark is dropped. Line breaks of any form
/// (CR, LF, CR LF) become CR LF; nothing else changes and no line break is added at the
/// end. Throws CoreError naming `fileName` when UTF-16 data has an odd byte count, or
/// the bytes are taken as UTF-8 but are not valid UTF-8 or hold NUL bytes: the message
/// gives the offsets of those bytes (such a file would give wrong characters).
CharListLoad ReadCharList(const QByteArray &bytes, const QString &fileName);

/// ReadCharList's text.
QString DecodeCharList(const QByteArray &bytes, const QString &fileName);

/// Reads the list file at `path` (at most kMaxCharListBytes) with ReadCharList.
/// Throws CoreError naming the file when it cannot be read, is too large or cannot be
/// decoded.
CharListLoad LoadCharList(const QString &path);

/// LoadCharList's text.
QString LoadCharListFile(const QString &path);

/// The note to show when a list was not read as UTF-8:
/// `"list.txt" read as GB18030 (not UTF-8; GB2312 character codes throughout)`;
/// empty for UTF-8.
QString CharListEncodingNote(const CharListLoad &load, const QString &fileName);

/// Every line break of `text` (CR, LF or CR LF) as CR LF.
QString NormalizeLineBreaks(const QString &text);

/// Where "GB2312.txt" is read from: beside the program, else in the installed
/// data folder (…/share/runeplot/GB2312.txt), else the copy built into the program.
QString Gb2312ListPath();

/// The GB2312 list: 8,178 entries, every cell of rows 1 to 87 in code order, so
/// the character of code (hi, lo) is entry (hi - 0xA1) * 94 + (lo - 0xA1) + 1.
/// Throws CoreError when the file cannot be read.
QString LoadGb2312List();
