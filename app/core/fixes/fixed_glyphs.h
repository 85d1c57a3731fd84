#pragma once
// Fixes in runs: whether each fix of a fixes file still matches the font it was made
// against, whether it fits the run's cell and depth, and the glyphs and cells a run puts
// in place of the rendered ones. A library run plans its fixes once, on its own thread,
// before the first entry (PlanFixes); the cells then come from FixedGlyphs wherever a
// cell is made (MakeLibCell, RenderLibChar), so every output and the verification see
// the same fixed cells.

#include "batch/glyph_cell.h"
#include "batch/ink_glyph.h"
#include "batch/lib_cell.h"
#include "fixes/fixes_file.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class WorkPicture;

/// What `font` is rendered from now, with `hinting`.
FixBasis FixBasisOf(const QFont &font, Hinting hinting);

/// The hash a fix keeps of the glyph it replaced: SHA-256 (hex) of the ink box's width,
/// height, x and y offsets (4 bytes each, little-endian, two's complement) followed by
/// its levels at `depth`, a byte a pixel, top row first. Independent of the cell.
QByteArray RenderedGlyphHash(const InkGlyph &glyph, int depth);

/// The depth of a picture taken as a fix: the depth of a levels picture (HoldsLevels),
/// else 1 (ink as the monochrome reduction decides).
int FixDepthOfPicture(const WorkPicture &picture);

/// A fix from a picture of the glyph laid out as the rasteriser draws it with `render`
/// (the pen at offsetX, the baseline at offsetY + the font's ascent; a picture saved from
/// `kerno make CHAR` or the window, then edited): its ink cropped to a box, at `depth`
/// (FixDepthOfPicture). What it is made against is the font now (FixBasisOf) and the
/// glyph rendered now with `hinting`, whose advance it keeps.
GlyphFix FixFromPicture(char32_t code, const WorkPicture &picture, const RenderSettings &render,
                        Hinting hinting);

/// One fix as a run found it.
struct FixCheck {
    char32_t code = 0;
    bool inList = true; ///< the run's list holds the character
    QStringList stale;  ///< why it no longer matches what it was made against; empty: it does
    QString unfit;      ///< why it is not applied (the cell cuts it, the depth cannot hold it)
    bool Applied() const { return inList && unfit.isEmpty(); }
};

/// Every fix of a run as found, by ascending code point.
struct FixReport {
    std::vector<FixCheck> checks;
    int Applied() const;
    int Stale() const; ///< stale fixes of the list, applied or not
    /// "N fixes applied, M stale: U+XXXX (reason), ..."; then "; K not applied: U+XXXX
    /// (reason), ..." and "; L not in the list" when there are such fixes.
    QString Line() const;
};

/// The fixes a run applies: each glyph's ink box, and its cell for the run's cell.
class FixedGlyphs {
  public:
    /// When `character` (one character, a surrogate pair included) has a fix and `cell` is
    /// the cell planned for: the fixed cell into `picture` (W x H, monochrome) and the cell
    /// it needs. Else nothing happens.
    std::optional<CellFit> DrawCell(const QString &character, const LibCellSettings &cell,
                                    WorkPicture &picture) const;
    /// Runs above 1 bit: the W x H levels (at the run's depth, cell.bpp) of the fixed cell
    /// of `character` when it has a fix planned for `cell`, its levels moved with its 1-bit
    /// ink; else null.
    const std::vector<uint8_t> *CellLevels(const QString &character,
                                           const LibCellSettings &cell) const;
    /// The fixed glyph as an ink box, or null.
    const InkGlyph *InkOf(char32_t code) const;
    bool Empty() const { return glyphs_.empty(); }

  private:
    friend struct FixPlanner;
    struct Fixed {
        InkGlyph ink;
        std::vector<uint8_t> cellRows; ///< raw rows (set bit paper), W x H
        CellFit fit;
        std::vector<uint8_t> cellLevels; ///< W x H levels at depth_; runs above 1 bit
    };
    int cellWidth_ = 0;
    int depth_ = 1;
    int cellHeight_ = 0;
    LibAlign align_ = LibAlign::NoChange;
    std::map<char32_t, Fixed> glyphs_;
};

/// How a run lays its glyphs out and draws them.
struct FixTarget {
    bool cells = true;     ///< glyphs are library cells (else ink boxes)
    bool codeUnits = true; ///< the list's entries are UTF-16 code units (TXT, BIN)
    int depth = 1;         ///< bits a pixel of the outputs
    Hinting hinting = Hinting::Mono;
};

struct FixPlan {
    std::shared_ptr<const FixedGlyphs> glyphs; ///< for LibCellSettings::fixes
    FixReport report;
};

/// Checks every fix of `file` that `list` holds against the font of `cell.render` (stale:
/// the font file, the size or the hinting differs, or the glyph renders differently now)
/// and against the cell and the depth (a fix that the cell would cut, or whose levels the
/// depth cannot hold, is not applied). Fixes that match or fit are applied; none is left
/// out without a FixCheck saying why. Runs on the caller's thread (it renders).
FixPlan PlanFixes(const FixesFile &file, const QString &list, const LibCellSettings &cell,
                  const FixTarget &target);

/// The level of a fix's pixel at `depth`, when it can be held there exactly.
std::optional<int> LevelAtDepth(int level, int fromDepth, int toDepth);

/// Why `fix` no longer matches what it was made against (FixBasisOf `now`; the glyph as
/// `renderer` draws it now). Empty: it matches.
QStringList FixStaleness(const GlyphFix &fix, const FixBasis &now, InkGlyphRenderer &renderer);

/// A one-character rendering (`kerno make`): when `text` is one character with a fix, the
/// fix in place of its rendering in `picture`, which RenderText drew with `render` (a
/// levels picture of target.depth above 1 bit gets the fix's levels); the picture keeps
/// its size, and a fix that it would cut is not applied. The report holds
/// the fixes of the characters of `text` (none when it has none).
FixReport ApplyFixToRendering(const FixesFile &file, const QString &text,
                              const RenderSettings &render, const FixTarget &target,
                              WorkPicture &picture);
