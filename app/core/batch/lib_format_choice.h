#pragma once
// What each format of the font library dialog writes, and which depths and compressions
// a run of it takes, so that the dialog offers only what the run accepts and the window
// builds its request the way the command line does.

#include "base/grey_levels.h"
#include "batch/lib_options.h"
#include "batch/lib_request.h"
#include "settings/settings.h"

#include <QString>

#include <vector>

/// The output a run of `format` writes first (a TXT or BIN library, or the font file).
LibOutputKind LibOutputKindOf(LibFormat format);

/// The suffix a file of the format gets when the name has none it takes: ".h" for the
/// GFXfont, u8g2 and ThingPulse headers, ".c" for LVGL source, ".bin", ".bdf", ".vlw".
QString LibFormatSuffix(LibFormat format);

/// `path` with the format's suffix added unless it ends in one the format takes (a
/// smooth font also takes ".h", its C array form).
QString WithLibFormatSuffix(LibFormat format, const QString &path);

/// Where the depth of a run of a format comes from.
enum class LibDepthRule {
    Records,  ///< TXT and BIN: the depth of the options' horizontal formats
    Chosen,   ///< LVGL fonts: 1, 2, 3, 4 or 8, as chosen
    Coverage, ///< the smooth font: always 8-bit coverage
    BiLevel,  ///< GFXfont, BDF, u8g2, ThingPulse: 1 bit only
};
LibDepthRule LibDepthRuleOf(LibFormat format);

/// The depths a run of `format` takes, ascending. TXT and BIN: the record depths.
std::vector<int> LibFormatDepths(LibFormat format);

/// The compressions an LVGL font at `bpp` can be written with: none at 1 and 8 bits
/// (LVGL decodes compressed glyphs at 2, 3 and 4 only), both codes at 2 and 4, and at 3
/// the codes only, since LVGL draws 3 bits a pixel only from compressed glyphs. Other
/// formats: none (the records' own compression is the options').
std::vector<LvglCompression> LibFormatCompressions(LibFormat format, int bpp);

/// The depth of TXT and BIN records the settings give: KernoBpp with a horizontal
/// monochrome format, else 1.
int LibRecordDepth(const Settings &settings);

/// How a run at `bpp` draws its glyphs: light hinting above 1 bit (stems fitted to the
/// rows only, letter widths as designed), the 1-bit rendering at 1.
Hinting LibHintingFor(int bpp);

/// The font file kind of a font file format.
FontFileKind FontFileKindOfFormat(LibFormat format);
