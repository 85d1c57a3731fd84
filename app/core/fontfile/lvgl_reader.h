#pragma once
// Reading LVGL fonts back as LVGL reads them, written from the formats' descriptions
// apart from the writers so that each checks the other:
// - the binary font: tables "head", "cmap", "loca", "glyf" (and "kern", which is
//   skipped), numbers little-endian, each glyph a bit stream of its advance, offsets
//   and box, then its bitmap;
// - the C source: the lv_font_fmt_txt arrays (bitmaps, glyph descriptions, character
//   maps with their code and id lists) and the font's description, found through the
//   lv_font_t's `.dsc` whatever the arrays are called, positional or designated
//   initialisers alike.
// Bitmaps hold 1, 2, 3, 4 or 8 bits a pixel one after the other, or LVGL's run-length
// code of them, optionally of the rows XORed with the row above.

#include "fontfile/display_font.h"

#include <QByteArray>

#include <cstddef>

/// The most bytes of C source read (a 16 px GB2312 font at 8 bits is about 15 MB).
inline constexpr int kMaxLvglSourceBytes = 256 * 1024 * 1024;
/// The most pixels a font's glyphs may hold together (7,445 glyphs of 64 x 64 are 30
/// million): character maps can give one glyph to many codes.
inline constexpr size_t kMaxLvglPixels = size_t(64) * 1024 * 1024;

/// Every glyph of a binary LVGL font, in the order of its character maps (codes
/// ascending within each); the line height and base line from the head's ascent and
/// descent; `bpp` the font's depth, each level spread over 0..255. Throws CoreError
/// naming what is wrong when the bytes are not a well-formed LVGL binary font (a table
/// missing or out of place, a field beyond its table or the file, a glyph id beyond the
/// glyphs, a bitmap that runs past its glyph).
DisplayFont ReadLvglBinFont(const QByteArray &font);

/// Every glyph of an LVGL font in C source, as ReadLvglBinFont: the lv_font_t's line
/// height and base line, and through its `.dsc` the bitmaps, glyph descriptions and
/// character maps. Throws CoreError naming the array or field that is missing or wrong.
DisplayFont ReadLvglSourceFont(const QByteArray &source);
