#pragma once
// Where a font file run's glyphs come from: outline fonts the rasteriser draws
// (installed, or a font file registered for this process) and bitmap fonts taken pixel
// for pixel. Several sources merge: each character from the first that has it.

#include "batch/face_glyphs.h"
#include "fontsource/bitmap_font.h"

#include <QFont>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class WorkPicture;
struct RenderSettings;

/// One font of a run.
struct GlyphSource {
    QString name; ///< how messages and comments name it: the family, or the file
    QFont font;   ///< an outline font's family and style (the run gives the size)
    QString file; ///< a font file given by path, else empty
    std::shared_ptr<const BitmapFont> bitmap; ///< a bitmap font, else null

    bool IsBitmap() const { return bitmap != nullptr; }
};

/// An installed font by family.
GlyphSource InstalledFontSource(const QString &family);

/// A font file: a bitmap font (BDF, PCF, PSF, .hex) is read; any other file is handed
/// to the font system (TrueType, OpenType, collections with face `face`, WOFF and WOFF2
/// where FreeType reads them) and drawn as the installed copy would be. Throws
/// CoreError naming the file when it is neither.
GlyphSource OpenFontFileSource(const QString &path, int face = 0);

/// The font file registered by OpenFontFileSource for the family and style (empty:
/// any style), if one was.
std::optional<FontFileFace> RegisteredFontFile(const QString &family, const QString &style);

/// Refuses a size other than a bitmap font's own: `points` (at 96 dpi) or `pixels`
/// must be its pixel size. Throws CoreError naming the font and the size it has.
void CheckBitmapSize(const GlyphSource &source, std::optional<double> points,
                     std::optional<int> pixels);
