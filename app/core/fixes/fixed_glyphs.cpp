#include "fixes/fixed_glyphs.h"

#include "base/core_error.h"
#include "batch/lib_header.h"
#include "picture/grey_picture.h"
#include "picture/work_picture.h"

#include <QCryptographicHash>
#include <QFontMetrics>
#include <QPoint>

#include <algorithm>
#include <optional>
#include <set>

namespace {

void AppendInt32(QByteArray &bytes, int value) {
    const auto v = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((v >> shift) & 0xFF));
}

QString Plural(int n, const char *one, const char *many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString Bits(int depth) {
    return Plural(depth, "bit", "bits");
}

// The characters of a run's list as the run meets them: code units for the record
// libraries, code points (pairs joined) for the font files.
std::set<char32_t> ListCharacters(const QString &list, bool codeUnits) {
    std::set<char32_t> codes;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar unit = list.at(i);
        if (!codeUnits && unit.isHighSurrogate() && i + 1 < list.size() &&
            list.at(i + 1).isLowSurrogate()) {
            codes.insert(QChar::surrogateToUcs4(unit, list.at(i + 1)));
            ++i;
        } else {
            codes.insert(unit.unicode());
        }
    }
    return codes;
}

// Why a fix no longer matches the font it was made against.
QStringList StaleReasons(const GlyphFix &fix, const FixBasis &now, const QByteArray &rendered) {
    QStringList reasons;
    const FixBasis &then = fix.against;
    if (then.fontSha256 != now.fontSha256 ||
        (then.fontSha256.isEmpty() && (then.family != now.family || then.style != now.style)))
        reasons << (!then.fontSha256.isEmpty() && !now.fontSha256.isEmpty()
                        ? QStringLiteral("font file changed")
                        : QStringLiteral("font changed: %1 %2, now %3 %4")
                              .arg(then.family, then.style, now.family, now.style));
    if (then.pixelSize != now.pixelSize)
        reasons << QStringLiteral("size %1 px, now %2 px").arg(then.pixelSize).arg(now.pixelSize);
    if (then.hinting != now.hinting) {
        const std::string_view a = HintingNameOf(then.hinting), b = HintingNameOf(now.hinting);
        reasons << QStringLiteral("hinting %1, now %2")
                       .arg(QLatin1String(a.data(), qsizetype(a.size())),
                            QLatin1String(b.data(), qsizetype(b.size())));
    }
    if (rendered != fix.replaced)
        reasons << QStringLiteral("rendering changed");
    return reasons;
}

// The fix at 1 bit (the cells are monochrome): ink where the level is not paper.
std::vector<uint8_t> PackedRows(const GlyphFix &fix, int x0, int y0, int x1, int y1) {
    const int width = x1 - x0, bytes = RowBytes(width);
    std::vector<uint8_t> rows(size_t(bytes) * size_t(y1 - y0), 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (QuantiseLevel(SpreadLevel(fix.Level(x, y), fix.depth), 1))
                rows[size_t(y - y0) * size_t(bytes) + size_t((x - x0) / 8)] |=
                    uint8_t(0x80 >> ((x - x0) % 8));
    return rows;
}

std::vector<uint8_t> Complement(std::vector<uint8_t> rows) {
    for (uint8_t &byte : rows)
        byte = uint8_t(~byte);
    return rows;
}

InkGlyph InkOfFix(const GlyphFix &fix) {
    InkGlyph glyph;
    glyph.code = fix.code;
    glyph.width = fix.width;
    glyph.height = fix.height;
    glyph.xOffset = fix.xOffset;
    glyph.yOffset = fix.yOffset;
    glyph.xAdvance = fix.advance;
    glyph.rows = PackedRows(fix, 0, 0, fix.width, fix.height);
    if (fix.depth > 1)
        for (uint8_t level : fix.levels)
            glyph.coverage.push_back(uint8_t(SpreadLevel(level, fix.depth)));
    return glyph;
}

struct InkBounds {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    bool Empty() const { return right <= left; }
};

InkBounds InkOfLevels(const GlyphFix &fix) {
    InkBounds ink{fix.width, fix.height, 0, 0};
    for (int y = 0; y < fix.height; ++y)
        for (int x = 0; x < fix.width; ++x)
            if (QuantiseLevel(SpreadLevel(fix.Level(x, y), fix.depth), 1)) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink.Empty() ? InkBounds{} : ink;
}

// The raw rows (set bit paper) of a w x h picture with the fix's ink at 1 bit, its box's
// top-left pixel at (left, top); the ink lies inside.
std::vector<uint8_t> PlacedRows(const GlyphFix &fix, const InkBounds &ink, int left, int top, int w,
                                int h) {
    std::vector<uint8_t> packed(size_t(RowBytes(w)) * size_t(h), 0);
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
            if (QuantiseLevel(SpreadLevel(fix.Level(x, y), fix.depth), 1))
                packed[size_t(top + y) * size_t(RowBytes(w)) + size_t((left + x) / 8)] |=
                    uint8_t(0x80 >> ((left + x) % 8));
    return Complement(std::move(packed));
}

// The w x h levels at `depth` of a cell holding the fix's box with its top-left pixel at
// (left, top); what falls outside is cut. The fix's levels fit the depth (LevelAtDepth).
std::vector<uint8_t> PlacedLevels(const GlyphFix &fix, int depth, int left, int top, int w, int h) {
    std::vector<uint8_t> levels(size_t(w) * size_t(h), 0);
    for (int y = std::max(0, -top); y < fix.height && top + y < h; ++y)
        for (int x = std::max(0, -left); x < fix.width && left + x < w; ++x)
            levels[size_t(top + y) * size_t(w) + size_t(left + x)] =
                uint8_t(LevelAtDepth(fix.Level(x, y), fix.depth, depth).value_or(0));
    return levels;
}

// The top-left ink pixel of raw rows (set bit paper), or nothing.
std::optional<QPoint> FirstInk(const std::vector<uint8_t> &raw, int w, int h) {
    std::optional<QPoint> corner;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!((raw[size_t(y) * size_t(RowBytes(w)) + size_t(x / 8)] >> (7 - x % 8)) & 1)) {
                if (!corner)
                    corner = QPoint(x, y);
                corner->setX(std::min(corner->x(), x));
            }
    return corner;
}

} // namespace

// Plans the fixes of one run; a friend of FixedGlyphs.
struct FixPlanner {
    const LibCellSettings &cell;
    const FixTarget &target;
    int ascent = 0;

    // The fix made into the run's cell as a rendering is: "No change" keeps it where the
    // rasteriser's offsets put the glyph; every other alignment trims it to its ink and
    // moves it. Returns why it does not fit, or nothing.
    QString MakeCell(const GlyphFix &fix, FixedGlyphs::Fixed &fixed) const {
        const int w = cell.cellWidth, h = cell.cellHeight;
        const QString cut = QStringLiteral("cut by the %1 x %2 cell").arg(w).arg(h);
        const InkBounds ink = InkOfLevels(fix);
        WorkPicture picture;
        if (cell.align == LibAlign::NoChange) {
            const int left = kOffsetRange.Clamp(cell.render.offsetX) + fix.xOffset;
            const int top = kOffsetRange.Clamp(cell.render.offsetY) + ascent + fix.yOffset;
            if (!ink.Empty() && (left + ink.left < 0 || top + ink.top < 0 || left + ink.right > w ||
                                 top + ink.bottom > h))
                return cut;
            fixed.fit = ink.Empty() ? CellFit{} : CellFit{left + ink.right, top + ink.bottom};
            fixed.cellRows = PlacedRows(fix, ink, left, top, w, h);
            if (target.depth > 1)
                fixed.cellLevels = PlacedLevels(fix, target.depth, left, top, w, h);
            return QString();
        }
        fixed.fit = CellFit{ink.right - ink.left, ink.bottom - ink.top};
        if (fixed.fit.ClippedBy(w, h))
            return cut;
        const std::vector<uint8_t> raw =
            Complement(PackedRows(fix, ink.left, ink.top, ink.right, ink.bottom));
        picture.ImportRaw(ink.right - ink.left, ink.bottom - ink.top,
                          RowBytes(ink.right - ink.left), raw.data(), raw.size());
        CutToLibCell(cell, picture);
        AlignLibCell(cell.align, picture);
        fixed.cellRows = picture.ExportRaw();
        if (target.depth > 1) {
            // The levels move with the 1-bit ink, as a rendering's coverage does.
            const QPoint corner =
                FirstInk(fixed.cellRows, w, h).value_or(QPoint(ink.left, ink.top));
            fixed.cellLevels =
                PlacedLevels(fix, target.depth, corner.x() - ink.left, corner.y() - ink.top, w, h);
        }
        return QString();
    }

    static FixPlan Plan(const FixesFile &file, const QString &list, const LibCellSettings &cell,
                        const FixTarget &target);

    // Why the fix cannot be applied to this run, or nothing.
    QString Unfit(const GlyphFix &fix, FixedGlyphs::Fixed &fixed) const {
        for (uint8_t level : fix.levels)
            if (!LevelAtDepth(level, fix.depth, target.depth))
                return QStringLiteral("its %1-bit levels do not fit %2")
                    .arg(fix.depth)
                    .arg(Bits(target.depth));
        return target.cells ? MakeCell(fix, fixed) : QString();
    }
};

FixBasis FixBasisOf(const QFont &font, Hinting hinting) {
    const LibHeaderFont file = LibHeaderFontOf(font);
    FixBasis basis;
    basis.family = file.family;
    basis.style = file.style;
    basis.fontSha256 = file.sha256;
    basis.pixelSize = InkFontInfoOf(font).pixelSize;
    basis.hinting = hinting;
    return basis;
}

QByteArray RenderedGlyphHash(const InkGlyph &glyph, int depth) {
    QByteArray bytes;
    for (int value : {glyph.width, glyph.height, glyph.xOffset, glyph.yOffset})
        AppendInt32(bytes, value);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            bytes.append(char(QuantiseLevel(glyph.Coverage(x, y), depth)));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

int FixDepthOfPicture(const WorkPicture &picture) {
    for (int bits : {2, 4, 8})
        if (HoldsLevels(picture, bits))
            return bits;
    return 1;
}

GlyphFix FixFromPicture(char32_t code, const WorkPicture &picture, const RenderSettings &render,
                        Hinting hinting) {
    GlyphFix fix;
    fix.code = code;
    fix.depth = FixDepthOfPicture(picture);
    const int w = picture.Width(), h = picture.Height();
    std::vector<uint8_t> levels(size_t(w) * size_t(h), 0);
    if (fix.depth > 1) {
        levels = ExportLevels(picture, fix.depth);
    } else {
        WorkPicture mono = picture;
        const std::vector<uint8_t> packed = mono.ExportPacked();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                levels[size_t(y) * size_t(w) + size_t(x)] =
                    (packed[size_t(y) * size_t(RowBytes(w)) + size_t(x / 8)] >> (7 - x % 8)) & 1;
    }
    int left = w, top = h, right = 0, bottom = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (levels[size_t(y) * size_t(w) + size_t(x)]) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    const int ascent = QFontMetrics(RenderingFont(render.font)).ascent();
    if (right > left) {
        if (right - left > kMaxFixSide || bottom - top > kMaxFixSide)
            throw CoreError(QStringLiteral("The glyph's ink is %1 x %2 pixels; a fix holds up to "
                                           "%3 x %3")
                                .arg(right - left)
                                .arg(bottom - top)
                                .arg(kMaxFixSide)
                                .toStdString());
        fix.width = right - left;
        fix.height = bottom - top;
        fix.xOffset = left - kOffsetRange.Clamp(render.offsetX);
        fix.yOffset = top - kOffsetRange.Clamp(render.offsetY) - ascent;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                fix.levels.push_back(levels[size_t(y) * size_t(w) + size_t(x)]);
    }
    InkGlyphRenderer renderer(render);
    renderer.SetHinting(hinting);
    const InkGlyph rendered = renderer.Render(code);
    fix.advance = rendered.xAdvance;
    fix.against = FixBasisOf(render.font, hinting);
    fix.replaced = RenderedGlyphHash(rendered, fix.depth);
    return fix;
}

std::optional<int> LevelAtDepth(int level, int fromDepth, int toDepth) {
    const int coverage = SpreadLevel(level, fromDepth);
    const int converted = QuantiseLevel(coverage, toDepth);
    if (SpreadLevel(converted, toDepth) != coverage)
        return std::nullopt;
    return converted;
}

int FixReport::Applied() const {
    return int(
        std::count_if(checks.begin(), checks.end(), [](const FixCheck &c) { return c.Applied(); }));
}

int FixReport::Stale() const {
    return int(std::count_if(checks.begin(), checks.end(),
                             [](const FixCheck &c) { return c.inList && !c.stale.isEmpty(); }));
}

QString FixReport::Line() const {
    QStringList stale, unfit;
    int away = 0;
    for (const FixCheck &check : checks) {
        if (!check.inList) {
            ++away;
            continue;
        }
        QString why = check.stale.join(QStringLiteral("; "));
        if (!check.stale.isEmpty() && !check.unfit.isEmpty())
            why += QStringLiteral("; not applied: ") + check.unfit;
        if (!check.stale.isEmpty())
            stale << QStringLiteral("%1 (%2)").arg(CodePointName(check.code), why);
        else if (!check.unfit.isEmpty())
            unfit << QStringLiteral("%1 (%2)").arg(CodePointName(check.code), check.unfit);
    }
    QString line =
        QStringLiteral("%1 applied, %2 stale").arg(Plural(Applied(), "fix", "fixes")).arg(Stale());
    if (!stale.isEmpty())
        line += QStringLiteral(": ") + stale.join(QStringLiteral(", "));
    if (!unfit.isEmpty())
        line += QStringLiteral("; %1 not applied: %2")
                    .arg(unfit.size())
                    .arg(unfit.join(QStringLiteral(", ")));
    if (away > 0)
        line += QStringLiteral("; %1 not in the list").arg(away);
    return line;
}

std::optional<CellFit> FixedGlyphs::DrawCell(const QString &character, const LibCellSettings &cell,
                                             WorkPicture &picture) const {
    if (character.isEmpty() || cell.cellWidth != cellWidth_ || cell.cellHeight != cellHeight_ ||
        cell.align != align_)
        return std::nullopt;
    const QList<uint> codes = character.toUcs4();
    if (codes.size() != 1)
        return std::nullopt;
    const auto found = glyphs_.find(char32_t(codes.front()));
    if (found == glyphs_.end() || found->second.cellRows.empty())
        return std::nullopt;
    const std::vector<uint8_t> &rows = found->second.cellRows;
    picture.ImportRaw(cellWidth_, cellHeight_, RowBytes(cellWidth_), rows.data(), rows.size());
    return found->second.fit;
}

const std::vector<uint8_t> *FixedGlyphs::CellLevels(const QString &character,
                                                    const LibCellSettings &cell) const {
    if (cell.cellWidth != cellWidth_ || cell.cellHeight != cellHeight_ || cell.align != align_ ||
        cell.bpp != depth_)
        return nullptr;
    const QList<uint> codes = character.toUcs4();
    if (codes.size() != 1)
        return nullptr;
    const auto found = glyphs_.find(char32_t(codes.front()));
    return found == glyphs_.end() || found->second.cellLevels.empty() ? nullptr
                                                                      : &found->second.cellLevels;
}

const InkGlyph *FixedGlyphs::InkOf(char32_t code) const {
    const auto found = glyphs_.find(code);
    return found == glyphs_.end() ? nullptr : &found->second.ink;
}

FixPlan FixPlanner::Plan(const FixesFile &file, const QString &list, const LibCellSettings &cell,
                         const FixTarget &target) {
    auto glyphs = std::make_shared<FixedGlyphs>();
    glyphs->cellWidth_ = target.cells ? cell.cellWidth : 0;
    glyphs->cellHeight_ = target.cells ? cell.cellHeight : 0;
    glyphs->align_ = cell.align;
    glyphs->depth_ = target.depth;
    FixPlan plan;
    const std::set<char32_t> inList = ListCharacters(list, target.codeUnits);
    std::optional<FixBasis> now;
    std::unique_ptr<InkGlyphRenderer> renderer;
    const FixPlanner planner{cell, target, QFontMetrics(RenderingFont(cell.render.font)).ascent()};
    for (const GlyphFix &fix : file.fixes) {
        FixCheck check;
        check.code = fix.code;
        check.inList = inList.count(fix.code) != 0;
        if (check.inList) {
            if (!now) {
                now = FixBasisOf(cell.render.font, target.hinting);
                renderer = std::make_unique<InkGlyphRenderer>(cell.render);
                renderer->SetHinting(target.hinting);
            }
            check.stale = FixStaleness(fix, *now, *renderer);
            FixedGlyphs::Fixed fixed;
            check.unfit = planner.Unfit(fix, fixed);
            if (check.unfit.isEmpty()) {
                fixed.ink = InkOfFix(fix);
                glyphs->glyphs_.emplace(fix.code, std::move(fixed));
            }
        }
        plan.report.checks.push_back(std::move(check));
    }
    plan.glyphs = std::move(glyphs);
    return plan;
}

FixPlan PlanFixes(const FixesFile &file, const QString &list, const LibCellSettings &cell,
                  const FixTarget &target) {
    return FixPlanner::Plan(file, list, cell, target);
}

QStringList FixStaleness(const GlyphFix &fix, const FixBasis &now, InkGlyphRenderer &renderer) {
    QByteArray rendered;
    try {
        rendered = RenderedGlyphHash(renderer.Render(fix.code), fix.depth);
    } catch (const CoreError &) {
        // A glyph the renderer cannot draw whole: not what the fix replaced.
    }
    return StaleReasons(fix, now, rendered);
}

FixReport ApplyFixToRendering(const FixesFile &file, const QString &text,
                              const RenderSettings &render, const FixTarget &target,
                              WorkPicture &picture) {
    FixReport report;
    const QList<uint> codes = text.toUcs4();
    for (const GlyphFix &fix : file.fixes) {
        if (!codes.contains(uint(fix.code)))
            continue;
        FixCheck check;
        check.code = fix.code;
        InkGlyphRenderer renderer(render);
        renderer.SetHinting(target.hinting);
        check.stale = FixStaleness(fix, FixBasisOf(render.font, target.hinting), renderer);
        const int w = picture.Width(), h = picture.Height();
        const int left = kOffsetRange.Clamp(render.offsetX) + fix.xOffset;
        const int top = kOffsetRange.Clamp(render.offsetY) +
                        QFontMetrics(RenderingFont(render.font)).ascent() + fix.yOffset;
        const InkBounds ink = InkOfLevels(fix);
        if (codes.size() != 1)
            check.unfit = QStringLiteral("fixes replace a text of one character only");
        for (uint8_t level : fix.levels)
            if (check.unfit.isEmpty() && !LevelAtDepth(level, fix.depth, target.depth))
                check.unfit = QStringLiteral("its %1-bit levels do not fit %2")
                                  .arg(fix.depth)
                                  .arg(Bits(target.depth));
        if (check.unfit.isEmpty() && !ink.Empty() &&
            (left + ink.left < 0 || top + ink.top < 0 || left + ink.right > w ||
             top + ink.bottom > h))
            check.unfit = QStringLiteral("cut by the %1 x %2 picture").arg(w).arg(h);
        if (check.unfit.isEmpty() && target.depth > 1 && HoldsLevels(picture, target.depth)) {
            ImportLevels(picture, w, h, target.depth,
                         PlacedLevels(fix, target.depth, left, top, w, h));
        } else if (check.unfit.isEmpty()) {
            const std::vector<uint8_t> raw = PlacedRows(fix, ink, left, top, w, h);
            picture.ImportRaw(w, h, RowBytes(w), raw.data(), raw.size());
        }
        report.checks.push_back(std::move(check));
    }
    return report;
}
