#pragma once
// BDF 2.1 files: the bitmap font exchange format that FreeType, X11 and font editors read.

#include "batch/ink_glyph.h"

#include <QByteArray>
#include <vector>

/// The XLFD name of the font: "-Runeplot-DejaVu
/// Sans-Medium-R-Normal--16-160-72-72-P-92-ISO10646-1". Characters an XLFD field cannot hold (a
/// hyphen, a wildcard, a quote, anything outside printable ASCII) are left out of the family.
QByteArray BdfFontName(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info);

/// The whole BDF file for `glyphs` (ascending codes, each once), encodings the Unicode
/// code points: proportional ink boxes, or fixed cells when `info.cells` (every glyph
/// then has the same box and advance). Sizes are in pixels at 72 dpi, so the point
/// size equals the pixel size.
QByteArray BdfFontFile(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info);
