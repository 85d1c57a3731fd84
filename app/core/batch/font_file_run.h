#pragma once
// A font library run into a font file (GFXfont header or BDF file) instead of records.

#include "batch/font_lib_run.h"
#include "batch/ink_glyph.h"

#include <QByteArray>
#include <QString>

#include <vector>

/// The font file formats.
enum class FontFileKind { GfxFont, Bdf };

/// What a font file run works with besides the list.
struct FontFileRun {
    FontFileKind kind = FontFileKind::GfxFont;
    QString path;
    /// The font and the rasteriser's settings; with `cells` also W, H and alignment.
    LibCellSettings cell;
    /// BDF only: every glyph the library cell (as the BIN records) instead of its ink box.
    bool cells = false;
};

/// How a font file run ended.
struct FontFileResult {
    int glyphs = 0;       ///< glyphs in the file
    int total = 0;        ///< distinct characters of the list
    bool stopped = false; ///< ended by the stop flag; the file holds the glyphs before it
    int structs = 0;      ///< GFXfont structs written
};

/// The glyphs of the list's characters (ListCodePoints) in code order, drawn one after
/// the other; `hooks.progress` and `hooks.stopMake` as in MakeFontLib (the list is read
/// once). `stopped` becomes true when the stop flag ended the drawing.
std::vector<InkGlyph> DrawFontGlyphs(const QString &list, const FontFileRun &run,
                                     const LibRunHooks &hooks, bool &stopped);

/// The file's bytes for the glyphs. Throws CoreError when a field does not fit.
QByteArray FontFileBytes(const std::vector<InkGlyph> &glyphs, const FontFileRun &run);

/// Writes `bytes` as the whole file at `path`: a regular file is replaced only after
/// every byte reached a temporary file beside it (a symlink's target is replaced, the
/// link stays); a device or FIFO is written in place. Throws CoreError naming the file
/// and the system's reason; the old file then stays as it was.
void ReplaceFileBytes(const QString &path, const QByteArray &bytes);

/// The whole run: draws the glyphs, makes the file and writes it. Nothing is written
/// when a field does not fit or the list holds no character (CoreError).
FontFileResult MakeFontFile(const QString &list, const FontFileRun &run, const LibRunHooks &hooks);
