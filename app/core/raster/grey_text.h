#pragma once
// The character rasteriser's grey form: a short text drawn as coverage and kept as
// levels in the working picture.

#include "base/grey_levels.h"
#include "raster/render_text.h"

#include <QString>

class WorkPicture;

/// RenderText in grey levels: the picture gets the size RenderText chooses (when the
/// size follows the text, widened to the grey glyphs' advances) and becomes a levels
/// picture of `bits` (2, 4 or 8); each character's coverage (CoverageGlyphRenderer
/// with `hinting`) is drawn with its pen on the baseline where RenderText puts it, the
/// next character one advance further, and quantised (QuantiseLevel). Where glyphs
/// overlap the larger coverage holds; ink outside the picture is lost. The colour is not
/// read (ink is black). Returns the size chosen.
RenderedSize RenderGreyText(const QString &text, const RenderSettings &settings, Hinting hinting,
                            int bits, WorkPicture &picture);
