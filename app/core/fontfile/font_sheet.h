#pragma once
// Pictures of a written font file, drawn from its bytes by the readers of core (not from
// the font it was made from): a sheet of every glyph, and a line of text as the display
// library lays it out.

#include "fontfile/display_font.h"
#include "fontfile/font_file_sink.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

/// Whether core reads the kind back (u8g2, vlw, ThingPulse, LVGL C and binary).
bool HasFontFileReader(FontFileKind kind);

/// The font file `bytes` (written to `path`, whose ".h" names a vlw's C form) as its
/// library reads it; a C form is parsed back to its bytes first. Throws CoreError when
/// the kind has no reader or the bytes are malformed.
DisplayFont DecodeFontFile(FontFileKind kind, const QString &path, const QByteArray &bytes);

/// Every glyph in file order, a cell each: its code point, the glyph at true size and
/// enlarged on the light grey of its line (the darker line: the origin line; the mark:
/// the pen), ink black with its coverage's greys. The enlargement shrinks for large
/// fonts so that the picture stays within about 32 million pixels.
QImage FontSheet(const DisplayFont &font);

/// A line of text drawn with the font's own metrics: each glyph at the pen plus its
/// offsets, the pen moved on by its advance, the line `lineHeight` high from the top
/// (light grey). True size above, enlarged below.
struct FontPreview {
    QImage image;
    std::vector<char32_t> missing; ///< characters of the text the font has no glyph for
};
FontPreview DrawFontPreview(const DisplayFont &font, const QString &text);

/// `image` as PNG bytes, for writing with ReplaceFile. Throws CoreError naming `path`
/// when the encoder fails.
QByteArray PngBytes(const QImage &image, const QString &path);
