#pragma once
// A display library's font file read back for `kerno decode`: which of the five formats
// a file is, its glyphs as the library reads them, and the glyphs as text.

#include "fontfile/display_font.h"
#include "fontfile/font_file_sink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// The formats read back, by the names kerno lib gives their options: "lvgl",
/// "lvgl-bin", "u8g2", "vlw", "thingpulse".
std::optional<FontFileKind> FontFileKindNamed(const QString &name);
/// The names FontFileKindNamed takes, for messages: "lvgl, lvgl-bin, ...".
QString FontFileKindNames();

/// The kind of font file `bytes` is, by its content first: LVGL's binary "head" table,
/// a smooth font's version 11 header, or C source that holds an lv_font_t, a
/// U8G2_FONT_SECTION, a ThingPulse jump table or an array of smooth font bytes; then
/// by the name (".vlw"). None when neither tells: the bytes are some other font data.
std::optional<FontFileKind> DetectFontFile(const QString &path, const QByteArray &bytes);

/// The glyphs of `bytes` read as `kind` (a smooth font as the .vlw bytes or a C array
/// of them, whichever it holds). Throws CoreError starting with `name` (the file's
/// name, or "standard input") and saying what is wrong.
DisplayFont ReadFontFile(FontFileKind kind, const QString &name, const QByteArray &bytes);

/// "LVGL C font: 96 glyphs, 4 bits a pixel, lines of 19 px, the baseline 15 px below
/// their top" ("glyphs placed from their top" for a font without a baseline).
QString FontFileSummary(const DisplayFont &font);

/// A glyph as text: "U+0041 'A': 9 x 12 px at (0, -12), advance 10" (or "no pixels"),
/// then its rows drawn with kLevelRamp at the font's depth.
QStringList DrawFontFileGlyph(const DisplayGlyph &glyph, int bpp);
