#pragma once
// Font files added to the window's font chooser. An outline font file is registered
// with the font system and chosen by its family like an installed font; a bitmap font
// gets a family name of its own ("Terminus (ter-u16n.psf.gz)"), and a rendering in
// that family draws its glyphs pixel for pixel at the font's own size.

#include "fontsource/glyph_source.h"
#include "raster/render_text.h"

#include <QFont>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

/// One font file added.
struct AddedFont {
    QString path;
    QString family;    ///< how the chooser lists it
    int pixelSize = 0; ///< a bitmap font's own size; 0 for an outline font
    bool IsBitmap() const { return pixelSize > 0; }
};

/// Opens the font file and adds it (a file added before is not opened again). Throws
/// CoreError naming the file when it is no font file the program reads.
AddedFont AddFontFile(const QString &path);

/// Every font file added in this process, in the order added.
std::vector<AddedFont> AddedFonts();

/// The added bitmap font the family names, if any.
std::optional<AddedFont> AddedBitmapFont(const QString &family);

/// What draws a rendering in `font`: for an added bitmap font's family a drawer of that
/// font; null for any other family (the rasteriser draws it).
std::shared_ptr<const TextDrawer> AddedFontDrawer(const QFont &font);
