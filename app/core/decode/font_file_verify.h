#pragma once
// A written font file read back by the core's readers and compared, glyph by glyph,
// with the glyphs it was written from.

#include "batch/ink_glyph.h"
#include "decode/font_verify.h"
#include "fontfile/font_file_sink.h"

#include <QString>

#include <vector>

/// Whether a written font file of `kind` can be read back (every kind but GFXfont).
bool CanVerifyFontFile(FontFileKind kind);

/// The file at `path` read back as `kind` and compared with `glyphs` (what the run wrote,
/// ascending codes) at `bpp` bits a pixel: every glyph present and no other, its advance,
/// and each pixel's level at its place from the pen. Where the format keeps a box (all
/// but ThingPulse) the box and its offsets must be the glyph's too; a ThingPulse font
/// places every glyph from the top of its line and left margin, one shift for the whole
/// font. `mismatch` names the first glyph that differs and how. The CRC covers the file.
/// Throws CoreError when the file cannot be read.
VerifyResult VerifyFontFile(FontFileKind kind, const QString &path,
                            const std::vector<InkGlyph> &glyphs, int bpp);
