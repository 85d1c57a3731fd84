#include "fontfile/lvgl_glyphs.h"

#include "base/core_error.h"
#include "base/grey_levels.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// What one more character map costs in the target's memory (its struct on a 32-bit
// MCU), weighed against a longer id or code list.
constexpr long long kCmapBytes = 24;

// The longest run the counter of LVGL's run-length code repeats at once.
constexpr int kMaxCounter = 63;
// Repeats told one bit each before the counter follows.
constexpr int kBitRepeats = 10;

struct Choice {
    LvglCmapType type = LvglCmapType::SparseTiny;
    long long bytes = 0;
};

// The smallest map for glyphs[first..last]: tiny format 0 when the codes run without a
// gap, else a sparse list of codes, or a format 0 byte per code when every id fits a
// byte (its glyph_id_start is 0, so a missing code reads id 0 in every LVGL version) and
// the list stays below the 256 entries LVGL's binary loader counts in a byte.
Choice CheapestMap(const std::vector<InkGlyph> &glyphs, size_t first, size_t last) {
    const long long span = (long long)(glyphs[last].code - glyphs[first].code) + 1;
    const long long count = (long long)(last - first) + 1;
    if (span == count)
        return {LvglCmapType::Format0Tiny, kCmapBytes};
    Choice best{LvglCmapType::SparseTiny, kCmapBytes + 2 * count};
    if (last + 1 <= 255 && span <= 254 && kCmapBytes + span + 1 < best.bytes)
        best = {LvglCmapType::Format0Full, kCmapBytes + span + 1};
    return best;
}

LvglCmap MakeCmap(const std::vector<InkGlyph> &glyphs, size_t first, size_t last) {
    LvglCmap cmap;
    cmap.start = glyphs[first].code;
    cmap.length = int(glyphs[last].code - cmap.start) + 1;
    cmap.glyphs = int(last - first) + 1;
    cmap.type = CheapestMap(glyphs, first, last).type;
    cmap.firstId = int(first) + 1;
    if (cmap.type == LvglCmapType::Format0Full) {
        cmap.firstId = 0;
        cmap.list.assign(size_t(cmap.length) + 1, 0);
        for (size_t g = first; g <= last; ++g)
            cmap.list[glyphs[g].code - cmap.start] = uint16_t(g + 1);
    } else if (cmap.type == LvglCmapType::SparseTiny) {
        for (size_t g = first; g <= last; ++g)
            cmap.list.push_back(uint16_t(glyphs[g].code - cmap.start));
    }
    return cmap;
}

QString Identifier(const QString &text) {
    QString id;
    for (const QChar c : text)
        id += ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                  ? c
                  : QChar(u'_');
    return id;
}

bool IsKeyword(const QString &name) {
    static const std::array<const char *, 52> kKeywords = {
        "auto",     "bool",     "break",   "case",      "catch",  "char",     "class",
        "const",    "continue", "default", "delete",    "do",     "double",   "else",
        "enum",     "explicit", "extern",  "false",     "float",  "for",      "friend",
        "goto",     "if",       "inline",  "int",       "long",   "mutable",  "namespace",
        "new",      "operator", "private", "protected", "public", "register", "restrict",
        "return",   "short",    "signed",  "sizeof",    "static", "struct",   "switch",
        "template", "this",     "throw",   "true",      "try",    "typedef",  "union",
        "unsigned", "void",     "while"};
    return std::any_of(kKeywords.begin(), kKeywords.end(),
                       [&name](const char *keyword) { return name == QLatin1String(keyword); });
}

struct Limits {
    long long advance, box, ofsMin, ofsMax, index;
};
constexpr Limits kDefaultLimits{4095, 255, -128, 127, (1 << 20) - 1};
constexpr Limits kLargeLimits{0xFFFFFFFFLL, 65535, -32768, 32767, 0xFFFFFFFFLL};

// The first field of glyph `i` outside `limits`: its name, value and range; none: null.
struct Breach {
    const char *field = nullptr;
    long long value = 0, min = 0, max = 0;
};
Breach FirstBreach(const LvglGlyphFields &f, size_t offset, const Limits &limits) {
    if (f.advance < 0 || f.advance > limits.advance)
        return {"adv_w (1/16 px)", f.advance, 0, limits.advance};
    if (f.boxW > limits.box)
        return {"box_w", f.boxW, 0, limits.box};
    if (f.boxH > limits.box)
        return {"box_h", f.boxH, 0, limits.box};
    if (f.ofsX < limits.ofsMin || f.ofsX > limits.ofsMax)
        return {"ofs_x", f.ofsX, limits.ofsMin, limits.ofsMax};
    if (f.ofsY < limits.ofsMin || f.ofsY > limits.ofsMax)
        return {"ofs_y", f.ofsY, limits.ofsMin, limits.ofsMax};
    if ((long long)offset > limits.index)
        return {"bitmap_index", (long long)offset, 0, limits.index};
    return {};
}

} // namespace

void ThrowLvglField(const QString &owner, const char *field, long long value, long long min,
                    long long max) {
    throw CoreError(QStringLiteral("Cannot write %1 as an LVGL font: %2 %3 is outside %4..%5")
                        .arg(owner, QLatin1String(field))
                        .arg(value)
                        .arg(min)
                        .arg(max)
                        .toStdString());
}

LvglOptions SettleLvglOptions(LvglOptions options) {
    if (!IsFormatDepth(options.bpp))
        ThrowLvglField(QStringLiteral("the font"), "bpp", options.bpp, 1, 8);
    const bool compressed = options.compression != LvglCompression::None;
    if (compressed && (options.bpp == 1 || options.bpp == 8))
        throw CoreError(QStringLiteral("LVGL decodes compressed glyphs at 2, 3 and 4 bits a "
                                       "pixel only, not at %1")
                            .arg(options.bpp)
                            .toStdString());
    if (options.bpp == 3 && !compressed)
        options.compression = LvglCompression::RlePrefilter; // LVGL draws 3 bits only decoded
    return options;
}

std::vector<LvglCmap> PlanLvglCmaps(const std::vector<InkGlyph> &glyphs) {
    if (glyphs.empty())
        throw CoreError("An LVGL font needs at least one glyph");
    for (size_t i = 1; i < glyphs.size(); ++i)
        if (glyphs[i].code <= glyphs[i - 1].code)
            throw CoreError("LVGL glyphs must come in ascending code order, each code once");
    if (glyphs.size() > 65535)
        throw CoreError(QStringLiteral("Cannot write %1 glyphs as an LVGL font: glyph ids are "
                                       "16-bit, 65,535 glyphs at most")
                            .arg(qulonglong(glyphs.size()))
                            .toStdString());
    // Runs of consecutive codes; then the split of the runs into maps that takes the
    // fewest bytes (maps and their lists), each map at most 65,535 codes wide.
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t g = 0; g < glyphs.size(); ++g) {
        if (runs.empty() || glyphs[g].code != glyphs[g - 1].code + 1)
            runs.push_back({g, g});
        runs.back().second = g;
    }
    std::vector<long long> best(runs.size() + 1, 0); // bytes of the first j runs' maps
    std::vector<size_t> from(runs.size() + 1, 0);    // the first run of the last map
    for (size_t j = 1; j <= runs.size(); ++j) {
        best[j] = std::numeric_limits<long long>::max();
        const size_t last = runs[j - 1].second;
        for (size_t i = j; i >= 1; --i) {
            const size_t first = runs[i - 1].first;
            if (glyphs[last].code - glyphs[first].code >= 65535)
                break;
            const long long bytes = best[i - 1] + CheapestMap(glyphs, first, last).bytes;
            if (bytes <= best[j]) { // on a tie the wider map: fewer maps to search
                best[j] = bytes;
                from[j] = i;
            }
        }
    }
    std::vector<std::pair<size_t, size_t>> maps;
    for (size_t j = runs.size(); j > 0; j = from[j] - 1)
        maps.push_back({runs[from[j] - 1].first, runs[j - 1].second});
    std::reverse(maps.begin(), maps.end());
    if (maps.size() > size_t(kMaxLvglCmaps))
        throw CoreError(QStringLiteral("Cannot write the glyphs as an LVGL font: their codes "
                                       "need %1 character maps, LVGL counts %2 at most")
                            .arg(qulonglong(maps.size()))
                            .arg(kMaxLvglCmaps)
                            .toStdString());
    std::vector<LvglCmap> cmaps;
    for (const auto &[first, last] : maps)
        cmaps.push_back(MakeCmap(glyphs, first, last));
    return cmaps;
}

void LvglBits::Append(uint32_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b, ++bits_) {
        if (bits_ % 8 == 0)
            bytes_.push_back(0);
        if ((value >> b) & 1)
            bytes_.back() |= uint8_t(0x80 >> (bits_ % 8));
    }
}

void LvglBits::Align() {
    bits_ = bytes_.size() * 8;
}

std::vector<uint8_t> LvglLevels(const InkGlyph &glyph, int bpp) {
    std::vector<uint8_t> levels;
    levels.reserve(size_t(glyph.width) * size_t(glyph.height));
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            levels.push_back(uint8_t(QuantiseLevel(glyph.Coverage(x, y), bpp)));
    return levels;
}

// LVGL's run-length code, written as its decoder reads it: a pixel; after a pixel equal
// to the one before, one bit per further pixel (1: the same again, 0: a new pixel
// follows); the eleventh 1 in a row is followed by a 6-bit count C, after which C - 1
// more of the same pixel come and then a new pixel.
static void AppendRle(LvglBits &out, const std::vector<uint8_t> &pixels, int bpp) {
    bool repeating = false;
    int repeats = 0;
    uint8_t previous = 0;
    for (size_t i = 0; i < pixels.size();) {
        if (!repeating) {
            out.Append(pixels[i], bpp);
            repeating = i != 0 && pixels[i] == previous;
            repeats = 0;
            previous = pixels[i++];
            continue;
        }
        if (pixels[i] != previous) {
            out.Append(0, 1);
            out.Append(pixels[i], bpp);
            previous = pixels[i++];
            repeating = false;
            continue;
        }
        out.Append(1, 1);
        ++i;
        if (++repeats <= kBitRepeats)
            continue;
        size_t more = 0;
        while (i + more < pixels.size() && pixels[i + more] == previous && more < kMaxCounter - 1)
            ++more;
        out.Append(uint32_t(more + 1), 6);
        i += more;
        if (i < pixels.size()) {
            out.Append(pixels[i], bpp);
            previous = pixels[i++];
        }
        repeating = false;
    }
}

void AppendLvglBitmap(LvglBits &out, const InkGlyph &glyph, const LvglOptions &options) {
    std::vector<uint8_t> levels = LvglLevels(glyph, options.bpp);
    if (options.compression == LvglCompression::None) {
        for (const uint8_t level : levels)
            out.Append(level, options.bpp);
        return;
    }
    if (options.compression == LvglCompression::RlePrefilter) {
        const size_t w = size_t(glyph.width);
        for (size_t i = levels.size(); i-- > w;) // bottom up: each row XOR the row above
            levels[i] ^= levels[i - w];
    }
    AppendRle(out, levels, options.bpp);
}

LvglGlyphFields LvglFieldsOf(const InkGlyph &glyph) {
    LvglGlyphFields f;
    f.advance = (long long)glyph.xAdvance * 16;
    if (glyph.width == 0 || glyph.height == 0)
        return f;
    f.boxW = glyph.width;
    f.boxH = glyph.height;
    f.ofsX = glyph.xOffset;
    f.ofsY = -((long long)glyph.yOffset + glyph.height);
    return f;
}

LvglDescriptor ChooseLvglDescriptor(const std::vector<InkGlyph> &glyphs,
                                    const std::vector<size_t> &bitmapOffsets) {
    LvglDescriptor descriptor = LvglDescriptor::Default;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const LvglGlyphFields fields = LvglFieldsOf(glyphs[i]);
        const size_t offset = i < bitmapOffsets.size() ? bitmapOffsets[i] : 0;
        if (descriptor == LvglDescriptor::Default &&
            !FirstBreach(fields, offset, kDefaultLimits).field)
            continue;
        descriptor = LvglDescriptor::Large;
        const Breach breach = FirstBreach(fields, offset, kLargeLimits);
        if (breach.field)
            ThrowLvglField(QStringLiteral("glyph ") + InkGlyphName(glyphs[i].code), breach.field,
                           breach.value, breach.min, breach.max);
    }
    return descriptor;
}

LvglMetrics LvglMetricsOf(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info,
                          int underlinePosition, int underlineThickness) {
    int top = info.ascent;
    int bottom = info.descent;
    for (const InkGlyph &glyph : glyphs) {
        if (glyph.width == 0 || glyph.height == 0)
            continue;
        top = std::max(top, -glyph.yOffset);
        bottom = std::max(bottom, glyph.yOffset + glyph.height);
    }
    // LVGL 8 keeps the line in 16 bits, both keep the underline in signed bytes.
    const QString font = QStringLiteral("the font");
    if (top + bottom > 32767)
        ThrowLvglField(font, "line_height", top + bottom, 0, 32767);
    if (underlinePosition < -128 || underlinePosition > 127)
        ThrowLvglField(font, "underline_position", underlinePosition, -128, 127);
    if (underlineThickness < 0 || underlineThickness > 127)
        ThrowLvglField(font, "underline_thickness", underlineThickness, 0, 127);
    return {top + bottom, bottom, underlinePosition, underlineThickness};
}

QString LvglFontName(const QString &path) {
    QString name = Identifier(QFileInfo(path).completeBaseName());
    if (name.isEmpty())
        return QStringLiteral("font");
    if (name.at(0).isDigit())
        name.prepend(QStringLiteral("font_"));
    if (IsKeyword(name))
        name += QStringLiteral("_font");
    return name;
}
