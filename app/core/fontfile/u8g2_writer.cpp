#include "fontfile/u8g2_writer.h"

#include "base/core_error.h"
#include "fontfile/c_byte_array.h"
#include "fontfile/font_field_check.h"
#include "fontfile/gfxfont_writer.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char *kFormat = "a u8g2 font";
constexpr int kHeaderBytes = 23;
constexpr int kMaxGlyphBytes = 255;
constexpr int kMaxRunBits = 8; // u8g2 reads every field as a byte

// A glyph's pixels, row after row, as runs: `zeros` paper pixels, then `ones` ink pixels.
struct RawRun {
    int zeros = 0;
    int ones = 0;
};

// The glyph as u8g2 places it: the box's lower-left corner from the pen, y upwards.
struct U8g2Box {
    int width = 0, height = 0, x = 0, y = 0, pitch = 0;
};

U8g2Box BoxOf(const InkGlyph &glyph) {
    if (glyph.width <= 0 || glyph.height <= 0)
        return {0, 0, 0, 0, glyph.xAdvance};
    return {glyph.width, glyph.height, glyph.xOffset, -(glyph.yOffset + glyph.height),
            glyph.xAdvance};
}

std::vector<RawRun> RunsOf(const InkGlyph &glyph, const U8g2Box &box) {
    std::vector<RawRun> runs;
    RawRun run;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            if (glyph.Ink(x, y)) {
                ++run.ones;
            } else {
                if (run.ones > 0) {
                    runs.push_back(run);
                    run = {};
                }
                ++run.zeros;
            }
        }
    if (run.zeros > 0 || run.ones > 0)
        runs.push_back(run);
    return runs;
}

// Calls pair(a, b, count) for each group of `count` equal pairs of the run-length code:
// a zeros then b ones, a run longer than its field split over several pairs.
template <typename Pair>
void ForEachPairGroup(const std::vector<RawRun> &runs, int m0, int m1, const Pair &pair) {
    const int max0 = (1 << m0) - 1, max1 = (1 << m1) - 1;
    int lastA = -1, lastB = -1, count = 0;
    const auto addPair = [&](int a, int b) {
        if (a == lastA && b == lastB) {
            ++count;
            return;
        }
        if (count > 0)
            pair(lastA, lastB, count);
        lastA = a, lastB = b, count = 1;
    };
    for (const RawRun &run : runs) {
        int zeros = run.zeros, ones = run.ones;
        while (zeros > max0) {
            addPair(max0, 0);
            zeros -= max0;
        }
        int b = std::min(ones, max1);
        addPair(zeros, b);
        ones -= b;
        while (ones > 0) {
            b = std::min(ones, max1);
            addPair(0, b);
            ones -= b;
        }
    }
    if (count > 0)
        pair(lastA, lastB, count);
}

int UnsignedBits(int max) {
    int bits = 1;
    while ((1 << bits) - 1 < max)
        ++bits;
    return bits;
}

int SignedBits(int min, int max) {
    int bits = 2;
    while (-(1 << (bits - 1)) > min || (1 << (bits - 1)) - 1 < max)
        ++bits;
    return bits;
}

struct FieldBits {
    int width = 1, height = 1, x = 2, y = 2, pitch = 2;
    int Sum() const { return width + height + x + y + pitch; }
};

FieldBits FieldBitsOf(const std::vector<U8g2Box> &boxes) {
    int maxW = 0, maxH = 0, minX = 0, maxX = 0, minY = 0, maxY = 0, minD = 0, maxD = 0;
    for (const U8g2Box &box : boxes) {
        maxW = std::max(maxW, box.width);
        maxH = std::max(maxH, box.height);
        minX = std::min(minX, box.x), maxX = std::max(maxX, box.x);
        minY = std::min(minY, box.y), maxY = std::max(maxY, box.y);
        minD = std::min(minD, box.pitch), maxD = std::max(maxD, box.pitch);
    }
    return {UnsignedBits(maxW), UnsignedBits(maxH), SignedBits(minX, maxX), SignedBits(minY, maxY),
            SignedBits(minD, maxD)};
}

int CodeBytes(char32_t code) {
    return code > 0xFF ? 2 : 1;
}

// The glyph's whole size in the font: code, jump and bit stream.
int GlyphBytes(char32_t code, const std::vector<RawRun> &runs, int fieldBits, int m0, int m1) {
    long long bits = fieldBits;
    ForEachPairGroup(runs, m0, m1, [&](int, int, int count) { bits += m0 + m1 + count; });
    return CodeBytes(code) + 1 + int((bits + 7) / 8);
}

class BitWriter {
  public:
    void Put(unsigned value, int bits) {
        for (int i = 0; i < bits; ++i, ++bit_) {
            if (bit_ % 8 == 0)
                bytes_ += '\0';
            if ((value >> i) & 1u)
                bytes_[bytes_.size() - 1] = char(uint8_t(bytes_.back()) | (1u << (bit_ % 8)));
        }
    }
    void PutSigned(int value, int bits) { Put(unsigned(value + (1 << (bits - 1))), bits); }
    const QByteArray &Bytes() const { return bytes_; }

  private:
    QByteArray bytes_;
    long long bit_ = 0;
};

QByteArray EncodeGlyph(char32_t code, const U8g2Box &box, const std::vector<RawRun> &runs,
                       const U8g2BitWidths &widths) {
    BitWriter stream;
    stream.Put(unsigned(box.width), widths.width);
    stream.Put(unsigned(box.height), widths.height);
    stream.PutSigned(box.x, widths.x);
    stream.PutSigned(box.y, widths.y);
    stream.PutSigned(box.pitch, widths.pitch);
    ForEachPairGroup(runs, widths.m0, widths.m1, [&](int a, int b, int count) {
        stream.Put(unsigned(a), widths.m0);
        stream.Put(unsigned(b), widths.m1);
        for (int i = 1; i < count; ++i)
            stream.Put(1, 1); // the pair once more
        stream.Put(0, 1);
    });
    QByteArray glyph;
    if (code > 0xFF)
        glyph += char(code >> 8);
    glyph += char(code & 0xFF);
    glyph += char(CodeBytes(code) + 1 + stream.Bytes().size());
    return glyph + stream.Bytes();
}

QString GlyphOwner(char32_t code) {
    return QStringLiteral("glyph ") + InkGlyphName(code);
}

void CheckGlyph(const InkGlyph &glyph, const U8g2Box &box) {
    const auto owner = [&glyph] { return GlyphOwner(glyph.code); };
    CheckFontField(kFormat, "code", glyph.code, 0, 0xFFFF, owner);
    CheckFontField(kFormat, "width", box.width, 0, 255, owner);
    CheckFontField(kFormat, "height", box.height, 0, 255, owner);
    CheckFontField(kFormat, "x offset", box.x, -128, 127, owner);
    CheckFontField(kFormat, "y offset", box.y, -128, 127, owner);
    CheckFontField(kFormat, "pitch", box.pitch, -128, 127, owner);
}

struct Prepared {
    std::vector<U8g2Box> boxes;
    std::vector<std::vector<RawRun>> runs;
    FieldBits fields;
};

Prepared Prepare(const std::vector<InkGlyph> &glyphs) {
    Prepared prepared;
    prepared.boxes.reserve(glyphs.size());
    prepared.runs.reserve(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0 && glyphs[i].code <= glyphs[i - 1].code)
            throw CoreError("u8g2 glyphs must come in ascending code order, each code once");
        const U8g2Box box = BoxOf(glyphs[i]);
        CheckGlyph(glyphs[i], box);
        prepared.boxes.push_back(box);
        prepared.runs.push_back(RunsOf(glyphs[i], box));
    }
    prepared.fields = FieldBitsOf(prepared.boxes);
    return prepared;
}

// The font's size with run-length widths m0, m1: every `step`th glyph, or all of them
// (step 1), and whether each glyph counted fits in 255 bytes.
struct SizeWithWidths {
    long long total = 0;
    bool fits = true;
};

SizeWithWidths SizeWith(const std::vector<InkGlyph> &glyphs, const Prepared &prepared, int m0,
                        int m1, size_t step) {
    SizeWithWidths size;
    for (size_t i = 0; i < glyphs.size(); i += step) {
        const int bytes =
            GlyphBytes(glyphs[i].code, prepared.runs[i], prepared.fields.Sum(), m0, m1);
        size.fits = size.fits && bytes <= kMaxGlyphBytes;
        size.total += bytes;
    }
    return size;
}

// The run-length widths that make the font smallest with every glyph in 255 bytes. Large
// fonts are measured on a sample first and only the best few choices on every glyph;
// when none of those fits, every choice is. When none does, the first glyph too large
// under the smallest font is refused.
U8g2BitWidths ChooseWidths(const std::vector<InkGlyph> &glyphs, const Prepared &prepared) {
    struct Choice {
        int m0, m1;
        long long total;
    };
    std::vector<Choice> choices;
    const size_t step = std::max<size_t>(1, glyphs.size() / 512);
    for (int m0 = 1; m0 <= kMaxRunBits; ++m0)
        for (int m1 = 1; m1 <= kMaxRunBits; ++m1)
            choices.push_back({m0, m1, SizeWith(glyphs, prepared, m0, m1, step).total});
    std::stable_sort(choices.begin(), choices.end(),
                     [](const Choice &a, const Choice &b) { return a.total < b.total; });
    const auto widths = [&prepared](const Choice &choice) {
        return U8g2BitWidths{
            choice.m0,         choice.m1,         prepared.fields.width, prepared.fields.height,
            prepared.fields.x, prepared.fields.y, prepared.fields.pitch};
    };
    const auto best = [&](size_t count) -> std::optional<Choice> {
        std::optional<Choice> found;
        for (size_t c = 0; c < std::min(count, choices.size()); ++c) {
            const SizeWithWidths size = SizeWith(glyphs, prepared, choices[c].m0, choices[c].m1, 1);
            if (size.fits && (!found || size.total < found->total))
                found = Choice{choices[c].m0, choices[c].m1, size.total};
        }
        return found;
    };
    if (const std::optional<Choice> choice = best(step == 1 ? choices.size() : 6))
        return widths(*choice);
    if (step > 1)
        if (const std::optional<Choice> choice = best(choices.size()))
            return widths(*choice);
    const Choice &smallest = choices.front();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const int bytes = GlyphBytes(glyphs[i].code, prepared.runs[i], prepared.fields.Sum(),
                                     smallest.m0, smallest.m1);
        CheckFontField(kFormat, "size in bytes", bytes, 0, kMaxGlyphBytes,
                       [&] { return GlyphOwner(glyphs[i].code); });
    }
    return widths(smallest);
}

// The font's box: every glyph's ink, from the origin, y upwards.
U8g2Box FontBox(const std::vector<U8g2Box> &boxes) {
    bool any = false;
    int left = 0, bottom = 0, right = 0, top = 0;
    for (const U8g2Box &box : boxes) {
        if (box.width == 0)
            continue;
        if (!any)
            left = box.x, bottom = box.y, right = box.x + box.width, top = box.y + box.height;
        any = true;
        left = std::min(left, box.x), bottom = std::min(bottom, box.y);
        right = std::max(right, box.x + box.width), top = std::max(top, box.y + box.height);
    }
    return {right - left, top - bottom, left, bottom, 0};
}

void PutWord(QByteArray &out, int at, int value) {
    out[at] = char(value >> 8);
    out[at + 1] = char(value & 0xFF);
}

void AppendWord(QByteArray &out, int value) {
    out += char(value >> 8);
    out += char(value & 0xFF);
}

QByteArray Header(const std::vector<InkGlyph> &glyphs, const Prepared &prepared,
                  const U8g2BitWidths &widths) {
    const U8g2Box font = FontBox(prepared.boxes);
    // Ascent of "A" and "(" and descent of "g" and "(": the ink's top and bottom; the
    // font box's where the glyph is missing or has no ink.
    const auto extent = [&](char32_t code, bool top) {
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (glyphs[i].code == code && prepared.boxes[i].width > 0)
                return top ? prepared.boxes[i].y + prepared.boxes[i].height : prepared.boxes[i].y;
        return top ? font.y + font.height : font.y;
    };
    const auto owner = [] { return QStringLiteral("the font"); };
    CheckFontField(kFormat, "box width", font.width, 0, 255, owner);
    CheckFontField(kFormat, "box height", font.height, 0, 255, owner);
    CheckFontField(kFormat, "box x offset", font.x, -128, 127, owner);
    CheckFontField(kFormat, "box y offset", font.y, -128, 127, owner);
    const int ascentA = extent(U'A', true), descentG = extent(U'g', false);
    const int ascentParen = extent(U'(', true), descentParen = extent(U'(', false);
    for (const int value : {ascentA, descentG, ascentParen, descentParen})
        CheckFontField(kFormat, "ascent or descent", value, -128, 127, owner);
    const char header[kHeaderBytes - 6] = {
        char(std::min<size_t>(glyphs.size(), 255)), // not decoded by: saturated, not wrapped
        0,                                          // proportional
        char(widths.m0),
        char(widths.m1),
        char(widths.width),
        char(widths.height),
        char(widths.x),
        char(widths.y),
        char(widths.pitch),
        char(font.width),
        char(font.height),
        char(int8_t(font.x)),
        char(int8_t(font.y)),
        char(int8_t(ascentA)),
        char(int8_t(descentG)),
        char(int8_t(ascentParen)),
        char(int8_t(descentParen)),
    };
    return QByteArray(header, sizeof header) + QByteArray(6, '\0');
}

} // namespace

U8g2BitWidths U8g2ChooseBitWidths(const std::vector<InkGlyph> &glyphs) {
    return ChooseWidths(glyphs, Prepare(glyphs));
}

QByteArray U8g2FontBytes(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info,
                         const U8g2Layout &layout) {
    Q_UNUSED(info);
    const Prepared prepared = Prepare(glyphs);
    const U8g2BitWidths widths = ChooseWidths(glyphs, prepared);
    QByteArray out = Header(glyphs, prepared, widths);

    // Codes up to 0xFF, ended by a zero jump; the header points at "A" and "a" (or the
    // first glyph after them, where a search for them goes on).
    int offsetUpperA = -1, offsetLowerA = -1;
    size_t i = 0;
    for (; i < glyphs.size() && glyphs[i].code <= 0xFF; ++i) {
        const int offset = out.size() - kHeaderBytes;
        if (offsetUpperA < 0 && glyphs[i].code >= U'A')
            offsetUpperA = offset;
        if (offsetLowerA < 0 && glyphs[i].code >= U'a')
            offsetLowerA = offset;
        out += EncodeGlyph(glyphs[i].code, prepared.boxes[i], prepared.runs[i], widths);
    }
    const int end = out.size() - kHeaderBytes;
    out += QByteArray(2, '\0');
    const int unicodeStart = out.size() - kHeaderBytes;
    PutWord(out, 17, offsetUpperA < 0 ? end : offsetUpperA);
    PutWord(out, 19, offsetLowerA < 0 ? end : offsetLowerA);
    // At most 256 glyphs of 255 bytes: within a word.
    PutWord(out, 21, unicodeStart);

    // Codes from 0x100 in blocks, each block a table entry: the jump from the previous
    // block's start (the first from the table's start) and the block's last code (0xFFFF
    // for the last block).
    struct Block {
        QByteArray glyphs;
        char32_t last = 0;
    };
    std::vector<Block> blocks;
    const int perBlock = std::max(1, layout.glyphsPerBlock);
    int inBlock = 0;
    for (; i < glyphs.size(); ++i) {
        const QByteArray glyph =
            EncodeGlyph(glyphs[i].code, prepared.boxes[i], prepared.runs[i], widths);
        if (blocks.empty() || inBlock == perBlock ||
            blocks.back().glyphs.size() + glyph.size() > 0xFFFF) {
            blocks.push_back({});
            inBlock = 0;
        }
        blocks.back().glyphs += glyph;
        blocks.back().last = glyphs[i].code;
        ++inBlock;
    }
    if (blocks.empty())
        blocks.push_back({});
    blocks.back().last = 0xFFFF;
    const int tableBytes = int(blocks.size()) * 4;
    CheckFontField(kFormat, "lookup table size", tableBytes, 0, 0xFFFF,
                   [] { return QStringLiteral("the font"); });
    for (size_t b = 0; b < blocks.size(); ++b) {
        AppendWord(out, b == 0 ? tableBytes : blocks[b - 1].glyphs.size());
        AppendWord(out, int(blocks[b].last));
    }
    for (const Block &block : blocks)
        out += block.glyphs;
    out += QByteArray(2, '\0'); // code 0 ends the list
    return out;
}

QString U8g2FontName(const InkFontInfo &info) {
    return QStringLiteral("u8g2_font_") + GfxFontName(info);
}

QByteArray U8g2FontSource(const QByteArray &font, const InkFontInfo &info, size_t glyphCount) {
    const QString name = U8g2FontName(info);
    QString text = CFontFileOpening(CComment::Line, info, glyphCount,
                                    QStringLiteral("as a u8g2 font, %1 bytes").arg(font.size())) +
                   u'\n';
    if (glyphCount > 255)
        text += QStringLiteral("// The header's glyph count is a byte: it says 255.\n");
    text += QStringLiteral("// Use: extern const uint8_t %1[];\n"
                           "//      u8g2.setFont(%1); u8g2.drawUTF8(x, y, \"text\");\n")
                .arg(name);
    text += QStringLiteral("\n#include <stdint.h>\n\n"
                           "// u8g2's header defines the section where fonts go; else none.\n"
                           "#ifndef U8G2_FONT_SECTION\n"
                           "#define U8G2_FONT_SECTION(name)\n"
                           "#endif\n\n");
    // Declared extern first: compiled as C++ too, the array keeps external linkage.
    text += QStringLiteral("extern const uint8_t %1[%2] U8G2_FONT_SECTION(\"%1\");\n"
                           "const uint8_t %1[%2] U8G2_FONT_SECTION(\"%1\") = {\n")
                .arg(name)
                .arg(font.size());
    return text.toUtf8() + CArrayItems(font) + "};\n";
}
