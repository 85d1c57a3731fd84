#include "fontfile/lvgl_reader.h"

#include "base/core_error.h"
#include "base/grey_levels.h"
#include "fontfile/font_bytes_cursor.h"

#include <QHash>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr const char *kBinFormat = "LVGL binary";
constexpr const char *kSourceFormat = "LVGL C";

[[noreturn]] void Fail(const char *format, const std::string &why) {
    throw CoreError(std::string("Cannot read the ") + format + " font: " + why);
}

std::string CodeName(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", unsigned(code));
    return name;
}

// ---- What both forms hold, and the glyphs made of it ----

struct Cmap {
    uint32_t start = 0;
    uint32_t length = 0;
    uint32_t firstId = 0;
    int type = 0;                // 0 format 0, 1 sparse, 2 format 0 tiny, 3 sparse tiny
    std::vector<uint32_t> codes; // sparse kinds: code - start, ascending
    std::vector<uint32_t> ids;   // format 0: an id offset a code; sparse: one a listed code
};

struct GlyphRecord {
    long long adv16 = 0; // 1/16 pixel
    int w = 0, h = 0, ox = 0, oy = 0;
    size_t bit = 0; // the bitmap's first bit in the font's data
    size_t end = 0; // bytes of the data the bitmap may use
};

struct FontData {
    const char *format = kBinFormat;
    int lineHeight = 0;
    int baseLine = 0; // up from the bottom of the line
    int bpp = 1;
    int bitmapFormat = 0; // 0 plain, 1 run-length code of XORed rows, 2 run-length code
    std::vector<Cmap> cmaps;
    std::vector<GlyphRecord> glyphs; // by glyph id; 0 is "no glyph"
    QByteArray data;                 // the bytes the bitmaps lie in
};

bool IsLvglDepth(long long bpp) {
    return bpp == 1 || bpp == 2 || bpp == 3 || bpp == 4 || bpp == 8;
}

struct PastTheEnd {}; // a bitmap read past what its glyph may use

// Bits most significant first, never past `end` bytes.
class Bits {
  public:
    Bits(const QByteArray &data, size_t end, size_t bit)
        : data_(reinterpret_cast<const uint8_t *>(data.constData())), end_(end * 8), bit_(bit) {}
    unsigned Take(int count) {
        if (bit_ + size_t(count) > end_)
            throw PastTheEnd{};
        uint64_t value = 0;
        for (int i = 0; i < count; ++i, ++bit_)
            value = value << 1 | ((data_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
        return unsigned(value);
    }
    size_t Left() const { return end_ > bit_ ? end_ - bit_ : 0; }
    size_t Position() const { return bit_; }

  private:
    const uint8_t *data_;
    size_t end_;
    size_t bit_;
};

int SignedOf(unsigned value, int bits) {
    if (bits == 0 || !(value >> (bits - 1) & 1u))
        return int(value);
    return int(int64_t(value) - (int64_t(1) << bits));
}

// LVGL's run-length code: a pixel as it is; a pixel repeating the one before starts a
// run, in which each further pixel is a bit (1: the same again; 0: a new pixel follows);
// the 11th 1 brings a 6-bit count of calls more, the last of them a new pixel (a count
// of 0: the new pixel at once).
class RunLengthCode {
  public:
    RunLengthCode(Bits &bits, int bpp) : bits_(bits), bpp_(bpp) {}
    unsigned Next() {
        switch (state_) {
        case State::Single: {
            const unsigned value = bits_.Take(bpp_);
            if (started_ && value == previous_) {
                state_ = State::Run;
                ones_ = 0;
            }
            started_ = true;
            previous_ = value;
            return value;
        }
        case State::Run:
            ++ones_;
            if (bits_.Take(1) == 0)
                return Fresh();
            if (ones_ < 11)
                return previous_;
            count_ = bits_.Take(6);
            if (count_ == 0)
                return Fresh();
            state_ = State::Counted;
            return previous_;
        case State::Counted:
            if (--count_ > 0)
                return previous_;
            break;
        }
        return Fresh();
    }

  private:
    unsigned Fresh() {
        previous_ = bits_.Take(bpp_);
        state_ = State::Single;
        return previous_;
    }
    enum class State { Single, Run, Counted };
    Bits &bits_;
    int bpp_;
    State state_ = State::Single;
    bool started_ = false;
    unsigned previous_ = 0;
    unsigned ones_ = 0;
    unsigned count_ = 0;
};

DisplayGlyph GlyphOf(const FontData &font, const GlyphRecord &record, char32_t code) {
    DisplayGlyph glyph;
    glyph.code = code;
    glyph.xAdvance = int((record.adv16 + 8) / 16);
    if (record.w == 0 || record.h == 0)
        return glyph;
    glyph.width = record.w;
    glyph.height = record.h;
    glyph.xOffset = record.ox;
    glyph.yOffset = -(record.oy + record.h); // the box's bottom up from the baseline
    const size_t pixels = size_t(record.w) * size_t(record.h);
    Bits bits(font.data, record.end, record.bit);
    // A bit gives at most a few pixels even in the longest runs: a glyph larger than
    // that cannot be in the data, whatever its box says.
    if (pixels > bits.Left() * 8 + 1)
        Fail(font.format, "glyph " + CodeName(code) + "'s bitmap runs past its data");
    std::vector<uint8_t> levels(pixels);
    try {
        if (font.bitmapFormat == 0) {
            for (uint8_t &level : levels)
                level = uint8_t(bits.Take(font.bpp));
        } else {
            RunLengthCode runs(bits, font.bpp);
            for (uint8_t &level : levels)
                level = uint8_t(runs.Next());
            if (font.bitmapFormat == 1)
                for (size_t i = size_t(record.w); i < pixels; ++i)
                    levels[i] ^= levels[i - size_t(record.w)];
        }
    } catch (const PastTheEnd &) {
        Fail(font.format, "glyph " + CodeName(code) + "'s bitmap runs past its data");
    }
    glyph.coverage.resize(pixels);
    for (size_t i = 0; i < pixels; ++i)
        glyph.coverage[i] = uint8_t(SpreadLevel(levels[i], font.bpp));
    return glyph;
}

// The glyphs the character maps reach, map by map, each code once (the first map that
// claims it, as LVGL looks codes up).
DisplayFont Assemble(const FontData &font, const QString &name) {
    DisplayFont out;
    out.format = name;
    out.bpp = font.bpp;
    out.lineHeight = font.lineHeight;
    out.ascent = font.lineHeight - font.baseLine;
    std::unordered_set<char32_t> seen;
    std::vector<std::pair<char32_t, uint32_t>> reached; // code and glyph id, checked first
    size_t pixels = 0;
    for (size_t m = 0; m < font.cmaps.size(); ++m) {
        const Cmap &cmap = font.cmaps[m];
        const auto add = [&](uint32_t offset, uint32_t id) {
            const char32_t code = char32_t(cmap.start + offset);
            if (id == 0 || !seen.insert(code).second)
                return;
            if (id >= font.glyphs.size())
                Fail(font.format, CodeName(code) + " is glyph " + std::to_string(id) +
                                      " of a font of " + std::to_string(font.glyphs.size() - 1) +
                                      " glyphs");
            if (code > 0x10FFFF)
                Fail(font.format, "character map " + std::to_string(m) + " reaches " +
                                      CodeName(code) + ", beyond Unicode");
            // Maps may share glyphs: the pixels read out are bounded, not only the file.
            pixels += size_t(font.glyphs[id].w) * size_t(font.glyphs[id].h);
            if (pixels > kMaxLvglPixels)
                Fail(font.format,
                     "its glyphs hold more than " + std::to_string(kMaxLvglPixels) + " pixels");
            reached.emplace_back(code, id);
        };
        switch (cmap.type) {
        case 0:
            for (uint32_t offset = 0; offset < cmap.length; ++offset)
                if (cmap.ids[offset] != 0 || offset == 0) // 0: a code the font lacks
                    add(offset, cmap.firstId + cmap.ids[offset]);
            break;
        case 2:
            for (uint32_t offset = 0; offset < cmap.length; ++offset)
                add(offset, cmap.firstId + offset);
            break;
        default:
            for (size_t k = 0; k < cmap.codes.size(); ++k) {
                if (cmap.codes[k] >= cmap.length || (k > 0 && cmap.codes[k] <= cmap.codes[k - 1]))
                    Fail(font.format, "character map " + std::to_string(m) +
                                          " lists its codes out of order or beyond its range");
                add(cmap.codes[k], cmap.firstId + (cmap.type == 3 ? uint32_t(k) : cmap.ids[k]));
            }
        }
    }
    out.glyphs.reserve(reached.size());
    for (const auto &[code, id] : reached)
        out.glyphs.push_back(GlyphOf(font, font.glyphs[id], code));
    return out;
}

// ---- The binary font ----

class LittleEndian {
  public:
    explicit LittleEndian(const QByteArray &bytes) : in_(bytes, kBinFormat) {}
    const FontBytes &In() const { return in_; }
    uint32_t U8(long long at) const { return in_.Byte(at); }
    uint32_t U16(long long at) const { return in_.Byte(at) | uint32_t(in_.Byte(at + 1)) << 8; }
    int S16(long long at) const { return int16_t(uint16_t(U16(at))); }
    uint32_t U32(long long at) const { return U16(at) | U16(at + 2) << 16; }

  private:
    FontBytes in_;
};

struct Table {
    long long at = 0;   // its size field
    long long size = 0; // header included
};

Table TableAt(const LittleEndian &in, long long at, const char *name) {
    in.In().Need(at, 8);
    char found[5] = {};
    for (int i = 0; i < 4; ++i)
        found[i] = char(in.U8(at + 4 + i));
    if (std::memcmp(found, name, 4) != 0) {
        for (char &c : found)
            if (c != 0 && !std::isprint(uchar(c)))
                c = '?';
        Fail(kBinFormat,
             "the table at byte " + std::to_string(at) + " is '" + found + "', not '" + name + "'");
    }
    const long long size = in.U32(at);
    if (size < 8 || at + size > in.In().Size())
        Fail(kBinFormat, std::string("the '") + name + "' table's size " + std::to_string(size) +
                             " does not fit the file of " + std::to_string(in.In().Size()) +
                             " bytes");
    return {at, size};
}

void NeedInTable(const Table &table, long long at, long long count, const char *what) {
    if (at < table.at + 8 || count < 0 || at + count > table.at + table.size)
        Fail(kBinFormat, std::string(what) + " runs past the end of its table");
}

std::vector<Cmap> ReadBinCmaps(const LittleEndian &in, const Table &table) {
    NeedInTable(table, table.at + 8, 4, "cmap's count");
    const long long count = in.U32(table.at + 8);
    NeedInTable(table, table.at + 12, count * 16, "cmap's headers");
    std::vector<Cmap> cmaps(static_cast<size_t>(count));
    for (long long i = 0; i < count; ++i) {
        const long long header = table.at + 12 + 16 * i;
        Cmap &cmap = cmaps[size_t(i)];
        const long long data = table.at + in.U32(header);
        cmap.start = in.U32(header + 4);
        cmap.length = in.U16(header + 8);
        cmap.firstId = in.U16(header + 10);
        const uint32_t entries = in.U16(header + 12);
        cmap.type = int(in.U8(header + 14));
        const std::string what = "character map " + std::to_string(i);
        switch (cmap.type) {
        case 0: // an id offset a byte for every code of the range
            NeedInTable(table, data, cmap.length, (what + "'s ids").c_str());
            for (uint32_t k = 0; k < cmap.length; ++k)
                cmap.ids.push_back(in.U8(data + k));
            break;
        case 1:
        case 3:
            NeedInTable(table, data, entries * (cmap.type == 1 ? 4LL : 2LL),
                        (what + "'s lists").c_str());
            for (uint32_t k = 0; k < entries; ++k)
                cmap.codes.push_back(in.U16(data + 2 * k));
            if (cmap.type == 1)
                for (uint32_t k = 0; k < entries; ++k)
                    cmap.ids.push_back(in.U16(data + 2LL * entries + 2 * k));
            break;
        case 2:
            break;
        default:
            Fail(kBinFormat, what + " is of kind " + std::to_string(cmap.type) + ", not 0..3");
        }
    }
    return cmaps;
}

} // namespace

DisplayFont ReadLvglBinFont(const QByteArray &bytes) {
    const LittleEndian in(bytes);
    const Table head = TableAt(in, 0, "head");
    // The version is 4 bytes (the loader's layout), so the fields sit 2 bytes later than
    // a 2-byte version would put them; LVGL's own additions (subpixels, underline) follow
    // the compression byte and are not needed here.
    if (head.size < 42)
        Fail(kBinFormat,
             "the head table is " + std::to_string(head.size) + " bytes, not 42 or more");
    FontData font;
    font.format = kBinFormat;
    const int ascent = int(in.U16(16)), descent = in.S16(18);
    font.lineHeight = ascent - descent;
    font.baseLine = -descent;
    const uint32_t defaultAdvance = in.U16(30);
    const uint32_t locaFormat = in.U8(34), advanceFormat = in.U8(36);
    font.bpp = int(in.U8(37));
    const int xyBits = int(in.U8(38)), whBits = int(in.U8(39)), advanceBits = int(in.U8(40));
    font.bitmapFormat = int(in.U8(41));
    if (!IsLvglDepth(font.bpp))
        Fail(kBinFormat, std::to_string(font.bpp) + " bits a pixel");
    if (font.bitmapFormat > 2)
        Fail(kBinFormat, "compression " + std::to_string(font.bitmapFormat) + ", not 0..2");
    if (locaFormat > 1 || advanceFormat > 1 || xyBits > 32 || whBits > 32 || advanceBits > 32)
        Fail(kBinFormat, "the head's field formats are not 0/1 and bit widths up to 32");

    const Table cmap = TableAt(in, head.at + head.size, "cmap");
    font.cmaps = ReadBinCmaps(in, cmap);
    const Table loca = TableAt(in, cmap.at + cmap.size, "loca");
    const Table glyf = TableAt(in, loca.at + loca.size, "glyf");

    NeedInTable(loca, loca.at + 8, 4, "loca's count");
    const long long count = in.U32(loca.at + 8), width = locaFormat ? 4 : 2;
    NeedInTable(loca, loca.at + 12, count * width, "loca's offsets");
    const auto offset = [&](long long id) {
        return width == 4 ? (long long)in.U32(loca.at + 12 + 4 * id)
                          : in.U16(loca.at + 12 + 2 * id);
    };
    font.data = bytes;
    font.glyphs.resize(size_t(count));
    for (long long id = 0; id < count; ++id) {
        const long long start = offset(id);
        long long end = glyf.size;
        if (id + 1 < count && offset(id + 1) >= start)
            end = std::min(end, offset(id + 1));
        if (start < 8 || start > glyf.size)
            Fail(kBinFormat, "glyph " + std::to_string(id) + " starts outside the glyf table");
        Bits bits(bytes, size_t(glyf.at + end), size_t(glyf.at + start) * 8);
        GlyphRecord &record = font.glyphs[size_t(id)];
        try {
            const uint32_t advance = advanceBits > 0 ? bits.Take(advanceBits) : defaultAdvance;
            record.adv16 = advanceFormat == 1 ? advance : advance * 16LL;
            record.ox = SignedOf(bits.Take(xyBits), xyBits);
            record.oy = SignedOf(bits.Take(xyBits), xyBits);
            const unsigned w = bits.Take(whBits), h = bits.Take(whBits);
            if (w > 0xFFFF || h > 0xFFFF)
                Fail(kBinFormat, "glyph " + std::to_string(id) + " is " + std::to_string(w) +
                                     " x " + std::to_string(h));
            record.w = int(w);
            record.h = int(h);
        } catch (const PastTheEnd &) {
            Fail(kBinFormat, "glyph " + std::to_string(id) + " ends inside its header");
        }
        record.bit = bits.Position(); // the bitmap follows the header bits unaligned
        record.end = size_t(glyf.at + end);
    }
    return Assemble(font, QStringLiteral("LVGL binary"));
}

// ---- The C source ----

namespace {

struct Token {
    int at = 0;
    int size = 0;
};

// The source's tokens: names and numbers, string literals and single punctuation
// characters; comments and preprocessor lines are left out.
class CTokens {
  public:
    explicit CTokens(const QByteArray &source) : text_(source) {
        if (source.size() > kMaxLvglSourceBytes)
            Fail(kSourceFormat, "the source is " + std::to_string(source.size()) +
                                    " bytes, more than " + std::to_string(kMaxLvglSourceBytes));
        const int n = source.size();
        const char *s = source.constData();
        bool lineStart = true;
        for (int i = 0; i < n;) {
            const char c = s[i];
            if (c == '\n' || std::isspace(uchar(c))) {
                lineStart = lineStart || c == '\n';
                ++i;
            } else if (c == '#' && lineStart) {
                while (i < n && s[i] != '\n')
                    i += s[i] == '\\' && i + 1 < n ? 2 : 1;
            } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
                const int end = source.indexOf("*/", i + 2);
                if (end < 0)
                    Fail(kSourceFormat, "a comment does not end");
                i = end + 2;
            } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
                while (i < n && s[i] != '\n')
                    ++i;
            } else {
                lineStart = false;
                int end = i + 1;
                if (std::isalnum(uchar(c)) || c == '_') {
                    while (end < n && (std::isalnum(uchar(s[end])) || s[end] == '_'))
                        ++end;
                } else if (c == '"' || c == '\'') {
                    while (end < n && s[end] != c && s[end] != '\n')
                        end += s[end] == '\\' ? 2 : 1;
                    if (end >= n || s[end] != c)
                        Fail(kSourceFormat, "a quoted text does not end on its line");
                    ++end;
                }
                tokens_.push_back({i, end - i});
                i = end;
            }
        }
    }
    int Count() const { return int(tokens_.size()); }
    std::string_view Text(int i) const {
        if (i < 0 || i >= Count())
            return {};
        return {text_.constData() + tokens_[size_t(i)].at, size_t(tokens_[size_t(i)].size)};
    }
    bool Is(int i, std::string_view text) const { return Text(i) == text; }
    bool IsName(int i) const {
        const std::string_view t = Text(i);
        return !t.empty() && (std::isalpha(uchar(t[0])) || t[0] == '_');
    }

  private:
    const QByteArray &text_;
    std::vector<Token> tokens_;
};

// A definition with an initialiser at file level: `TYPE NAME[...] = { ... };`.
struct Definition {
    std::string type; // the words before the name
    int open = 0;     // its '{'
    int close = 0;    // the matching '}'
};

// One item of a braced initialiser: its designator (".name = "), and its tokens.
struct Item {
    std::string field;
    int first = 0, last = 0; // [first, last): a value, or a braced list with its braces
};

class CSource {
  public:
    explicit CSource(const QByteArray &source) : tokens_(source) {
        int depth = 0, statement = 0;
        for (int i = 0; i < tokens_.Count(); ++i) {
            const std::string_view t = tokens_.Text(i);
            if (t == "{" || t == "(" || t == "[") {
                ++depth;
            } else if (t == "}" || t == ")" || t == "]") {
                if (--depth < 0)
                    Fail(kSourceFormat, "a '" + std::string(t) + "' closes nothing");
                if (depth == 0 && t == "}")
                    statement = i + 1;
            } else if (depth == 0 && t == ";") {
                statement = i + 1;
            } else if (depth == 0 && t == "=" && tokens_.Is(i + 1, "{")) {
                int name = i - 1;
                while (name >= statement && tokens_.Is(name, "]")) // NAME[...]
                    while (name >= statement && !tokens_.Is(name--, "["))
                        ;
                if (name < statement || !tokens_.IsName(name))
                    continue;
                Definition definition;
                for (int w = statement; w < name; ++w)
                    definition.type += std::string(tokens_.Text(w)) + ' ';
                definition.open = i + 1;
                definition.close = Matching(i + 1);
                definitions_.insert(
                    QByteArray(tokens_.Text(name).data(), int(tokens_.Text(name).size())),
                    definition);
                order_.push_back(
                    QByteArray(tokens_.Text(name).data(), int(tokens_.Text(name).size())));
                i = definition.close; // past the initialiser, back at file level
                statement = i + 1;
            }
        }
        if (depth != 0)
            Fail(kSourceFormat, "the source ends inside braces");
    }

    const CTokens &Tokens() const { return tokens_; }

    // The first definition whose type names `type`, or null.
    const Definition *OfType(std::string_view type, std::string *name) const {
        for (const QByteArray &each : order_) {
            const Definition &d = definitions_.find(each).value();
            if (d.type.find(std::string(type) + ' ') != std::string::npos) {
                *name = each.toStdString();
                return &d;
            }
        }
        return nullptr;
    }
    const Definition &Named(const std::string &name, const std::string &who) const {
        const auto it = definitions_.find(QByteArray::fromStdString(name));
        if (it == definitions_.end())
            Fail(kSourceFormat, who + " names '" + name + "', which the source does not define");
        return it.value();
    }

    // The items of the braced list from `open` to `close`.
    std::vector<Item> Items(int open, int close) const {
        std::vector<Item> items;
        int i = open + 1;
        while (i < close) {
            Item item;
            if (tokens_.Is(i, ".") && tokens_.IsName(i + 1) && tokens_.Is(i + 2, "=")) {
                item.field = std::string(tokens_.Text(i + 1));
                i += 3;
            }
            item.first = i;
            int depth = 0;
            while (i < close && (depth > 0 || !tokens_.Is(i, ","))) {
                const std::string_view t = tokens_.Text(i);
                depth += t == "{" || t == "(" || t == "["   ? 1
                         : t == "}" || t == ")" || t == "]" ? -1
                                                            : 0;
                ++i;
            }
            item.last = i;
            if (item.last > item.first)
                items.push_back(item);
            else if (i < close)
                Fail(kSourceFormat, "an initialiser holds an empty item");
            ++i; // the ','
        }
        return items;
    }

    // The value of a numeric item: a number with an optional sign and suffix, or one of
    // LVGL's constants.
    long long Number(const Item &item, const std::string &what) const {
        int i = item.first;
        bool negative = false;
        if (tokens_.Is(i, "-") || tokens_.Is(i, "+"))
            negative = tokens_.Is(i++, "-");
        if (i + 1 != item.last)
            Fail(kSourceFormat, what + " is not a number");
        return (negative ? -1 : 1) * NumberOf(tokens_.Text(i), what);
    }

    // The name an item refers to ("name" or "&name"), empty for NULL or 0.
    std::string Reference(const Item &item, const std::string &what) const {
        int i = item.first;
        if (tokens_.Is(i, "&"))
            ++i;
        if (i + 1 == item.last && (tokens_.Is(i, "NULL") || tokens_.Is(i, "0")))
            return std::string();
        if (i + 1 != item.last || !tokens_.IsName(i))
            Fail(kSourceFormat, what + " does not name an array");
        return std::string(tokens_.Text(i));
    }

    // The numbers of a flat initialiser, each within min..max.
    std::vector<long long> Numbers(const Definition &d, const std::string &name, long long min,
                                   long long max) const {
        std::vector<long long> values;
        values.reserve(size_t(d.close - d.open) / 2 + 1);
        int i = d.open + 1;
        while (i < d.close) {
            bool negative = false;
            if (tokens_.Is(i, "-")) {
                negative = true;
                ++i;
            }
            const std::string what = name + "'s item " + std::to_string(values.size());
            if (!(i < d.close) || tokens_.Is(i, ",") || tokens_.Is(i, "}"))
                Fail(kSourceFormat, what + " is empty");
            const long long value = (negative ? -1 : 1) * NumberOf(tokens_.Text(i), what);
            if (value < min || value > max)
                Fail(kSourceFormat, what + " is " + std::to_string(value) + ", outside " +
                                        std::to_string(min) + ".." + std::to_string(max));
            values.push_back(value);
            ++i;
            if (i < d.close && !tokens_.Is(i++, ","))
                Fail(kSourceFormat, what + " is not followed by ',' or '}'");
        }
        return values;
    }

  private:
    int Matching(int open) const {
        int depth = 0;
        for (int i = open; i < tokens_.Count(); ++i) {
            const std::string_view t = tokens_.Text(i);
            if (t == "{")
                ++depth;
            else if (t == "}" && --depth == 0)
                return i;
        }
        Fail(kSourceFormat, "an initialiser does not end");
    }

    static long long NumberOf(std::string_view text, const std::string &what) {
        static const std::pair<const char *, int> kConstants[] = {
            {"LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL", 0},
            {"LV_FONT_FMT_TXT_CMAP_SPARSE_FULL", 1},
            {"LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY", 2},
            {"LV_FONT_FMT_TXT_CMAP_SPARSE_TINY", 3},
            {"LV_FONT_FMT_TXT_PLAIN", 0},
            {"LV_FONT_FMT_TXT_COMPRESSED", 1},
            {"LV_FONT_FMT_TXT_COMPRESSED_NO_PREFILTER", 1}, // LVGL gives both names 1
        };
        for (const auto &[name, value] : kConstants)
            if (text == name)
                return value;
        long long value = 0;
        if (!ParseNumber(text, value))
            Fail(kSourceFormat,
                 what + " '" + std::string(text.substr(0, 24)) + "' is not a number");
        return value;
    }

    // A C integer constant: decimal, 0x hexadecimal or 0 octal, with a u/l suffix.
    static bool ParseNumber(std::string_view text, long long &value) {
        while (!text.empty() && std::strchr("uUlL", text.back()))
            text.remove_suffix(1);
        if (text.empty())
            return false;
        int base = 10;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            text.remove_prefix(2);
        } else if (text.size() > 1 && text[0] == '0') {
            base = 8;
            text.remove_prefix(1);
        }
        unsigned long long result = 0;
        for (const char c : text) {
            const int digit = std::isdigit(uchar(c))    ? c - '0'
                              : std::isxdigit(uchar(c)) ? std::tolower(uchar(c)) - 'a' + 10
                                                        : 99;
            if (digit >= base || result > (1ULL << 48))
                return false;
            result = result * unsigned(base) + unsigned(digit);
        }
        value = (long long)result;
        return true;
    }

    CTokens tokens_;
    QHash<QByteArray, Definition> definitions_;
    std::vector<QByteArray> order_;
};

// A struct's items by field name: designated ones by their name, the others by their
// place after the one before.
std::vector<std::optional<Item>> Fields(const std::vector<Item> &items,
                                        const std::vector<const char *> &order) {
    std::vector<std::optional<Item>> fields(order.size());
    size_t next = 0;
    for (const Item &item : items) {
        if (!item.field.empty()) {
            next = order.size() + 1; // an unknown designator: what follows it is unknown
            for (size_t f = 0; f < order.size(); ++f)
                if (item.field == order[f])
                    next = f;
        }
        if (next < order.size())
            fields[next] = item;
        ++next;
    }
    return fields;
}

const Item &Field(const std::vector<std::optional<Item>> &fields, size_t index,
                  const std::string &owner, const char *name) {
    if (!fields[index])
        Fail(kSourceFormat, owner + " gives no ." + name);
    return *fields[index];
}

long long Ranged(const CSource &c, const Item &item, const std::string &what, long long min,
                 long long max) {
    const long long value = c.Number(item, what);
    if (value < min || value > max)
        Fail(kSourceFormat, what + " is " + std::to_string(value) + ", outside " +
                                std::to_string(min) + ".." + std::to_string(max));
    return value;
}

std::vector<uint32_t> ListOf(const CSource &c, const std::string &name, const std::string &who,
                             size_t count, long long max) {
    const std::vector<long long> values = c.Numbers(c.Named(name, who), name, 0, max);
    if (values.size() < count)
        Fail(kSourceFormat, name + " holds " + std::to_string(values.size()) + " items, " + who +
                                " needs " + std::to_string(count));
    return std::vector<uint32_t>(values.begin(), values.begin() + long(count));
}

} // namespace

DisplayFont ReadLvglSourceFont(const QByteArray &source) {
    const CSource c(source);
    std::string fontName;
    const Definition *font = c.OfType("lv_font_t", &fontName);
    if (!font)
        Fail(kSourceFormat, "the source defines no lv_font_t");
    const std::string owner = fontName;
    const std::vector<std::optional<Item>> fontFields =
        Fields(c.Items(font->open, font->close), {"line_height", "base_line", "dsc"});
    FontData data;
    data.format = kSourceFormat;
    data.lineHeight = int(
        Ranged(c, Field(fontFields, 0, owner, "line_height"), owner + "'s line_height", 0, 32767));
    data.baseLine = int(
        Ranged(c, Field(fontFields, 1, owner, "base_line"), owner + "'s base_line", -32768, 32767));
    const std::string dscName = c.Reference(Field(fontFields, 2, owner, "dsc"), owner + "'s .dsc");
    const Definition &dsc = c.Named(dscName, owner + "'s .dsc");

    const std::vector<std::optional<Item>> dscFields =
        Fields(c.Items(dsc.open, dsc.close),
               {"glyph_bitmap", "glyph_dsc", "cmaps", "kern_dsc", "kern_scale", "cmap_num", "bpp",
                "kern_classes", "bitmap_format"});
    const std::string bitmapName =
        c.Reference(Field(dscFields, 0, dscName, "glyph_bitmap"), dscName + "'s .glyph_bitmap");
    const std::string glyphsName =
        c.Reference(Field(dscFields, 1, dscName, "glyph_dsc"), dscName + "'s .glyph_dsc");
    const std::string cmapsName =
        c.Reference(Field(dscFields, 2, dscName, "cmaps"), dscName + "'s .cmaps");
    const long long cmapCount =
        Ranged(c, Field(dscFields, 5, dscName, "cmap_num"), dscName + "'s .cmap_num", 0, 511);
    data.bpp = int(Ranged(c, Field(dscFields, 6, dscName, "bpp"), dscName + "'s .bpp", 1, 8));
    if (!IsLvglDepth(data.bpp))
        Fail(kSourceFormat, dscName + "'s .bpp is " + std::to_string(data.bpp));
    data.bitmapFormat =
        dscFields[8] ? int(Ranged(c, *dscFields[8], dscName + "'s .bitmap_format", 0, 2)) : 0;

    // The bitmaps: bytes the glyph descriptions index.
    if (bitmapName.empty() || glyphsName.empty() || cmapsName.empty())
        Fail(kSourceFormat, dscName + " leaves its bitmaps, glyphs or maps NULL");
    const std::vector<long long> bitmap =
        c.Numbers(c.Named(bitmapName, dscName + "'s .glyph_bitmap"), bitmapName, 0, 255);
    data.data.resize(qsizetype(bitmap.size()));
    for (size_t i = 0; i < bitmap.size(); ++i)
        data.data[qsizetype(i)] = char(bitmap[i]);

    const Definition &glyphs = c.Named(glyphsName, dscName + "'s .glyph_dsc");
    for (const Item &entry : c.Items(glyphs.open, glyphs.close)) {
        const std::string what = glyphsName + "[" + std::to_string(data.glyphs.size()) + "]";
        if (!c.Tokens().Is(entry.first, "{"))
            Fail(kSourceFormat, what + " is not a braced glyph description");
        const std::vector<std::optional<Item>> f =
            Fields(c.Items(entry.first, entry.last - 1),
                   {"bitmap_index", "adv_w", "box_w", "box_h", "ofs_x", "ofs_y"});
        GlyphRecord record;
        const auto value = [&](size_t index, const char *name, long long min, long long max) {
            return f[index] ? Ranged(c, *f[index], what + "." + name, min, max) : 0;
        };
        const long long index = value(0, "bitmap_index", 0, data.data.size());
        record.adv16 = value(1, "adv_w", 0, 0xFFFFFFFFLL);
        record.w = int(value(2, "box_w", 0, 0xFFFF));
        record.h = int(value(3, "box_h", 0, 0xFFFF));
        record.ox = int(value(4, "ofs_x", -32768, 32767));
        record.oy = int(value(5, "ofs_y", -32768, 32767));
        record.bit = size_t(index) * 8;
        record.end = size_t(data.data.size());
        data.glyphs.push_back(record);
    }

    const Definition &cmaps = c.Named(cmapsName, dscName + "'s .cmaps");
    const std::vector<Item> cmapItems = c.Items(cmaps.open, cmaps.close);
    if (cmapItems.size() < size_t(cmapCount))
        Fail(kSourceFormat, cmapsName + " holds " + std::to_string(cmapItems.size()) +
                                " maps, .cmap_num says " + std::to_string(cmapCount));
    for (long long m = 0; m < cmapCount; ++m) {
        const Item &entry = cmapItems[size_t(m)];
        const std::string what = cmapsName + "[" + std::to_string(m) + "]";
        if (!c.Tokens().Is(entry.first, "{"))
            Fail(kSourceFormat, what + " is not a braced character map");
        const std::vector<std::optional<Item>> f =
            Fields(c.Items(entry.first, entry.last - 1),
                   {"range_start", "range_length", "glyph_id_start", "unicode_list",
                    "glyph_id_ofs_list", "list_length", "type"});
        Cmap cmap;
        cmap.start = uint32_t(
            Ranged(c, Field(f, 0, what, "range_start"), what + ".range_start", 0, 0x10FFFF));
        cmap.length = uint32_t(
            Ranged(c, Field(f, 1, what, "range_length"), what + ".range_length", 0, 0xFFFF));
        cmap.firstId = uint32_t(
            Ranged(c, Field(f, 2, what, "glyph_id_start"), what + ".glyph_id_start", 0, 0xFFFF));
        cmap.type = int(Ranged(c, Field(f, 6, what, "type"), what + ".type", 0, 3));
        const size_t listLength =
            f[5] ? size_t(Ranged(c, *f[5], what + ".list_length", 0, 0xFFFF)) : 0;
        const std::string codes = f[3] ? c.Reference(*f[3], what + ".unicode_list") : "";
        const std::string ids = f[4] ? c.Reference(*f[4], what + ".glyph_id_ofs_list") : "";
        const bool sparse = cmap.type == 1 || cmap.type == 3;
        const bool idList = cmap.type == 0 || cmap.type == 1;
        if ((sparse && codes.empty()) || (idList && ids.empty()))
            Fail(kSourceFormat,
                 what + " is of kind " + std::to_string(cmap.type) + " but lacks its list");
        if (sparse)
            cmap.codes = ListOf(c, codes, what, listLength, 0xFFFF);
        if (cmap.type == 0)
            cmap.ids = ListOf(c, ids, what, cmap.length, 0xFF);
        else if (cmap.type == 1)
            cmap.ids = ListOf(c, ids, what, listLength, 0xFFFF);
        data.cmaps.push_back(std::move(cmap));
    }
    return Assemble(data, QStringLiteral("LVGL C"));
}
