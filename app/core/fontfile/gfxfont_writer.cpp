/*
 * Writes a GFXfont C header from glyphs sorted by code. GfxFontHeader first checks every field
 * against the GFXfont types and requires strictly ascending codes. PlanGfxRuns then splits the
 * glyphs into structs, padding small code gaps and starting a new struct at a wide gap or when the
 * bitmap would get too large. The header is assembled as text: preamble and sizes line, an
 * optional compile-time check for 16-bit codes, then a bitmap, glyph table and GFXfont per run,
 * and finally a table of all structs with a binary-search lookup function. GfxGlyphBitmap repacks
 * each glyph's byte-aligned rows into one continuous MSB-first bit stream.
 */
#include "fontfile/gfxfont_writer.h"

#include "base/core_error.h"
#include "base/formats.h"
#include "base/pixel_units.h"
#include "fontfile/c_byte_array.h"
#include "output/source_text.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// The range of one GFXfont field.
struct FieldRange {
    const char *field;
    long long min;
    long long max;
};

// A maximum of 0xFFFF also makes CheckField show the values in hex.
constexpr FieldRange kCode{"code", 0, 0xFFFF};
constexpr FieldRange kWidth{"width", 0, 255};
constexpr FieldRange kHeight{"height", 0, 255};
constexpr FieldRange kXAdvance{"xAdvance", 0, 255};
constexpr FieldRange kXOffset{"xOffset", -128, 127};
constexpr FieldRange kYOffset{"yOffset", -128, 127};
constexpr FieldRange kYAdvance{"yAdvance", 0, 255};

// `owner()` names what holds the field; it is called only when the value does not fit
// (every glyph is checked).
template <typename Owner>
void CheckField(const FieldRange &range, long long value, const Owner &owner) {
    // Both bounds are inclusive.
    if (value >= range.min && value <= range.max)
        return;
    // For example, code 0x10000 is reported as "0x10000 is outside 0x0..0xFFFF", while other
    // fields print decimal.
    const auto show = [&range](long long v) {
        return range.max == 0xFFFF ? QStringLiteral("0x") + QString::number(v, 16).toUpper()
                                   : QString::number(v);
    };
    throw CoreError(
        QStringLiteral("Cannot write %1 as a GFXfont: %2 %3 is outside %4..%5")
            .arg(owner(), QLatin1String(range.field), show(value), show(range.min), show(range.max))
            .toStdString());
}

QString Hex4(char32_t code) {
    char hex[16];
    // Code 0x41 gives "0041"; longer codes keep all their digits, and the 16-byte buffer holds any
    // 32-bit value.
    std::snprintf(hex, sizeof hex, "%04X", unsigned(code));
    return QString::fromLatin1(hex);
}

// The character in a line comment, when it can stand there safely: printable, and
// no backslash, which would splice the next line into the comment.
QString CommentChar(char32_t code) {
    // Line and paragraph separators are rejected too, since they could break the "//" comment.
    if (!QChar::isPrint(code) || code == u'\\' || QChar::category(code) == QChar::Separator_Line ||
        QChar::category(code) == QChar::Separator_Paragraph)
        return QString();
    return QStringLiteral(" '") + QString::fromUcs4(&code, 1) + u'\'';
}

// Text in a "//" comment: CommentSafe's (no line break, "*/", "/*" or trigraph), and no
// backslash, which would join the next line to the comment.
QString LineCommentSafe(const QString &text) {
    return CommentSafe(text, kTextC).replace(u'\\', u'/');
}

// Keeps ASCII letters, digits and underscores only, so "Noto Sans-Bold" becomes "NotoSansBold";
// the result may be empty.
QString Identifier(const QString &text) {
    QString id;
    for (const QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'_')
            id += c;
    return id;
}

void AppendBytes(QStringList &out, const std::vector<uint8_t> &bytes) {
    constexpr size_t kPerLine = 12;
    // Every glyph may be inkless, but the array still needs one element.
    if (bytes.empty()) {
        out << QStringLiteral("    0x00 /* no ink: C has no empty arrays */");
        return;
    }
    for (size_t start = 0; start < bytes.size(); start += kPerLine) {
        static const char kDigits[] = "0123456789ABCDEF";
        // Three spaces of indent plus six characters (" 0xAB,") per byte, up to 75 characters; the
        // length is passed explicitly, so no terminator is needed.
        char line[3 + 6 * kPerLine] = {' ', ' ', ' '};
        char *end = line + 3;
        for (size_t i = start; i < std::min(bytes.size(), start + kPerLine); ++i) {
            const char item[] = {' ', '0', 'x', kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15],
                                 ','};
            end = std::copy(std::begin(item), std::end(item), end);
        }
        out << QString::fromLatin1(line, end - line);
    }
}

QString SizeText(const InkFontInfo &info) {
    if (info.pointSize > 0) {
        QString points = QString::number(info.pointSize, 'f', 2);
        // Trailing zeros and a bare dot are dropped, and the dot becomes an underscore for the
        // identifier: 10.50 gives "10_5pt" and 12.00 gives "12pt".
        while (points.endsWith(u'0'))
            points.chop(1);
        if (points.endsWith(u'.'))
            points.chop(1);
        return points.replace(u'.', u'_') + QStringLiteral("pt");
    }
    // When no point size is set, the pixel size names the font instead.
    return QString::number(info.pixelSize) + QStringLiteral("px");
}

void AppendPreamble(QStringList &out, const InkFontInfo &info, size_t glyphCount,
                    size_t structCount) {
    // A family of no letter or digit is "Font", as in the C name.
    InkFontInfo named = info;
    if (Identifier(info.family).isEmpty())
        named.family = QStringLiteral("Font");
    // The opening comes first; GfxFontHeader later inserts the sizes line at index 1, right below
    // the first opening line.
    out << CFontFileOpening(CComment::Line, named, glyphCount,
                            QStringLiteral("in %1 GFXfont struct%2")
                                .arg(qulonglong(structCount))
                                .arg(structCount == 1 ? QString() : QStringLiteral("s")));
    if (!info.sources.isEmpty())
        out << QStringLiteral("// Glyphs from, each character from the first that has it: ") +
                   LineCommentSafe(info.sources.join(QStringLiteral(", ")));
    // An empty PROGMEM definition lets the header compile on targets that do not define that
    // macro.
    out << QStringLiteral(
               "// Each struct covers a contiguous run of codes; <name>_Glyph(code, &font)")
        << QStringLiteral("// finds the glyph of any code and the struct to draw it with.")
        << QString() << QStringLiteral("#include <stddef.h>")
        << QStringLiteral("#include <stdint.h>") << QString() << QStringLiteral("#ifndef PROGMEM")
        << QStringLiteral("#define PROGMEM") << QStringLiteral("#endif") << QString()
        << QStringLiteral(
               "// The display libraries' own definitions win when their header came first.")
        << QStringLiteral("#ifndef _GFXFONT_H_") << QStringLiteral("#define _GFXFONT_H_")
        << QStringLiteral("typedef struct {")
        << QStringLiteral("    uint16_t bitmapOffset; // first byte of the glyph in the bitmap")
        << QStringLiteral("    uint8_t width, height; // ink box, pixels")
        << QStringLiteral("    uint8_t xAdvance;      // pen movement after the glyph")
        << QStringLiteral(
               "    int8_t xOffset, yOffset; // pen on the baseline to the ink box's top left")
        << QStringLiteral("} GFXglyph;") << QString() << QStringLiteral("typedef struct {")
        << QStringLiteral("    uint8_t *bitmap;       // glyph bitmaps, rows packed MSB first")
        << QStringLiteral("    GFXglyph *glyph;       // one glyph per code, first to last")
        << QStringLiteral("    uint16_t first, last;  // codes")
        << QStringLiteral("    uint8_t yAdvance;      // line spacing")
        << QStringLiteral("} GFXfont;") << QStringLiteral("#endif") << QString();
}

// What the font takes in the target's memory.
QString SizesLine(const std::vector<GfxRun> &runs) {
    // Entries count every code from first to last, including padded gaps, because each gap also
    // takes a GFXglyph row.
    size_t bitmaps = 0, entries = 0;
    for (const GfxRun &run : runs) {
        bitmaps += run.bitmapBytes;
        // For example, a run 0x20..0x7E holds 95 entries.
        entries += size_t(run.last - run.first) + 1;
    }
    return QStringLiteral("// Sizes: %1 bytes of bitmaps, %2 glyph entries (%3 bytes as 8-byte "
                          "GFXglyph), %4 struct%5.")
        .arg(qulonglong(bitmaps))
        .arg(qulonglong(entries))
        .arg(qulonglong(entries * 8))
        .arg(qulonglong(runs.size()))
        .arg(runs.size() == 1 ? QString() : QStringLiteral("s"));
}

// Codes above 0xFF need 16-bit first and last: a GFXfont definition of 8-bit ones
// (included first) would cut them, so the build stops instead.
void AppendWideCodeCheck(QStringList &out, const QString &name) {
    // If first is one byte, the condition is false and the array size is -1, which stops
    // compilation.
    out << QStringLiteral("// Fails to compile where GFXfont's first and last are 8-bit: these "
                          "codes need 16.")
        << QStringLiteral("typedef char %1_needs_16_bit_codes[sizeof(((GFXfont *)0)->first) >= 2 "
                          "? 1 : -1];")
               .arg(name)
        << QString();
}

void AppendRun(QStringList &out, const std::vector<InkGlyph> &glyphs, const GfxRun &run,
               const QString &structName, int yAdvance) {
    std::vector<uint8_t> bitmap;
    // Exact size: the planner summed GfxBitmapBytes over the same glyphs.
    bitmap.reserve(run.bitmapBytes);
    QStringList table;
    size_t g = run.firstGlyph;
    // Walks every code in the run, and g advances only on a match, so the glyphs must be sorted.
    // Codes are at most 0xFFFF after CheckGfxFields, so ++code cannot wrap.
    for (char32_t code = run.first; code <= run.last; ++code) {
        if (glyphs[g].code != code) {
            // A padded gap is an all-zero row; the generated lookup treats zero width, height and
            // advance as "no glyph".
            table << QStringLiteral("    {     0,   0,   0,   0,    0,    0 }, // 0x%1 none")
                         .arg(Hex4(code));
            continue;
        }
        const InkGlyph &glyph = glyphs[g++];
        // The offset counts from this struct's own bitmap, so it restarts at 0 for each run.
        const size_t offset = bitmap.size();
        const std::vector<uint8_t> bits = GfxGlyphBitmap(glyph);
        bitmap.insert(bitmap.end(), bits.begin(), bits.end());
        // One formatting pass: a run of the whole GB2312 list writes 7,445 of these.
        char line[96];
        // Field widths keep the table in aligned columns; 96 bytes hold the widest line these
        // ranges allow.
        std::snprintf(line, sizeof line, "    { %5llu, %3d, %3d, %3d, %4d, %4d }, // 0x%04X",
                      static_cast<unsigned long long>(offset), glyph.width, glyph.height,
                      glyph.xAdvance, glyph.xOffset, glyph.yOffset, unsigned(code));
        table << QString::fromLatin1(line) + CommentChar(code);
    }
    out << QStringLiteral("const uint8_t %1Bitmaps[] PROGMEM = {").arg(structName);
    AppendBytes(out, bitmap);
    out << QStringLiteral("};") << QString();
    out << QStringLiteral("const GFXglyph %1Glyphs[] PROGMEM = {").arg(structName);
    out << table << QStringLiteral("};") << QString();
    // The casts drop the const of the arrays for GFXfont's non-const pointer fields.
    out << QStringLiteral("const GFXfont %1 PROGMEM = {(uint8_t *)%1Bitmaps, (GFXglyph *)%1Glyphs, "
                          "0x%2, 0x%3, %4};")
               .arg(structName, Hex4(run.first), Hex4(run.last))
               .arg(yAdvance)
        << QString();
}

void AppendLookup(QStringList &out, const QString &name, const QStringList &structNames) {
    // The structs are listed in ascending code order because the runs come from sorted glyphs,
    // which the generated binary search relies on.
    out << QStringLiteral("// Every struct of the font, in code order.")
        << QStringLiteral("const GFXfont *const %1_Fonts[] = {").arg(name);
    for (const QString &s : structNames)
        out << QStringLiteral("    &%1,").arg(s);
    // The generated function binary-searches the structs by first and last; within the struct that
    // matches, a zero glyph is a padded gap and gives NULL.
    out << QStringLiteral("};") << QString()
        << QStringLiteral(
               "// The glyph of `code` and, through `font` (may be NULL), the struct to draw")
        << QStringLiteral("// it with; NULL when the font has no glyph for the code.")
        << QStringLiteral(
               "static inline const GFXglyph *%1_Glyph(uint32_t code, const GFXfont **font) {")
               .arg(name)
        << QStringLiteral("    size_t lo = 0, hi = sizeof %1_Fonts / sizeof %1_Fonts[0];").arg(name)
        << QStringLiteral("    while (lo < hi) {")
        << QStringLiteral("        const size_t mid = lo + (hi - lo) / 2;")
        << QStringLiteral("        const GFXfont *f = %1_Fonts[mid];").arg(name)
        << QStringLiteral("        if (code < f->first) {")
        << QStringLiteral("            hi = mid;")
        << QStringLiteral("        } else if (code > f->last) {")
        << QStringLiteral("            lo = mid + 1;") << QStringLiteral("        } else {")
        << QStringLiteral("            const GFXglyph *g = &f->glyph[code - f->first];")
        << QStringLiteral("            if (g->width == 0 && g->height == 0 && g->xAdvance == 0)")
        << QStringLiteral("                return NULL; // a gap filled inside the struct")
        << QStringLiteral("            if (font != NULL)")
        << QStringLiteral("                *font = f;") << QStringLiteral("            return g;")
        << QStringLiteral("        }") << QStringLiteral("    }")
        << QStringLiteral("    return NULL;") << QStringLiteral("}");
}

} // namespace

std::vector<uint8_t> GfxGlyphBitmap(const InkGlyph &glyph) {
    // Starts zeroed, so only set bits need to be ORed in.
    std::vector<uint8_t> out(GfxBitmapBytes(glyph), 0);
    // Source rows are byte-aligned, RowBytes(width) each, while the output runs on without
    // padding: for width 3, height 2, the second row's bits start at output bit 3, and all 6 bits
    // fit in one byte.
    const size_t rowBytes = size_t(RowBytes(glyph.width));
    size_t bit = 0;
    for (int y = 0; y < glyph.height; ++y) {
        const uint8_t *row = glyph.rows.data() + size_t(y) * rowBytes;
        for (int x = 0; x < glyph.width; ++x, ++bit)
            if ((row[x >> 3] << (x & 7)) & 0x80)
                out[bit >> 3] |= uint8_t(0x80 >> (bit & 7));
    }
    return out;
}

size_t GfxBitmapBytes(const InkGlyph &glyph) {
    // For example, 5 by 7 pixels is 35 bits, which rounds up to 5 bytes.
    return (size_t(glyph.width) * size_t(glyph.height) + 7) / 8;
}

void CheckGfxFields(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info) {
    // The font's line spacing becomes yAdvance and is checked once; the owner lambdas build their
    // text only on failure.
    CheckField(kYAdvance, info.lineSpacing,
               [&info] { return QStringLiteral("the font %1 %2").arg(info.family, info.style); });
    for (const InkGlyph &glyph : glyphs) {
        const auto owner = [&glyph] { return QStringLiteral("glyph ") + InkGlyphName(glyph.code); };
        CheckField(kCode, glyph.code, owner);
        CheckField(kWidth, glyph.width, owner);
        CheckField(kHeight, glyph.height, owner);
        CheckField(kXAdvance, glyph.xAdvance, owner);
        CheckField(kXOffset, glyph.xOffset, owner);
        CheckField(kYOffset, glyph.yOffset, owner);
    }
}

std::vector<GfxRun> PlanGfxRuns(const std::vector<InkGlyph> &glyphs, const GfxSplit &split) {
    std::vector<GfxRun> runs;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const InkGlyph &glyph = glyphs[i];
        const size_t bytes = GfxBitmapBytes(glyph);
        // A new run starts when there is none yet, when the codes missing between the last code
        // and this one exceed maxPaddedGap, or when this bitmap would pass maxBitmapBytes. With a
        // gap limit of 2, 0x41 then 0x44 (2 missing) pads, while 0x41 then 0x45 (3 missing)
        // splits. The unsigned subtraction relies on ascending codes.
        const bool startsRun = runs.empty() ||
                               glyph.code - runs.back().last - 1 > char32_t(split.maxPaddedGap) ||
                               runs.back().bitmapBytes + bytes > split.maxBitmapBytes;
        if (startsRun)
            runs.push_back({i, i, glyph.code, glyph.code, 0});
        GfxRun &run = runs.back();
        run.lastGlyph = i;
        run.last = glyph.code;
        run.bitmapBytes += bytes;
    }
    return runs;
}

QString GfxFontName(const InkFontInfo &info) {
    QString family = Identifier(info.family);
    // An empty family or one starting with a digit gets "Font" in front, so the name is a valid
    // identifier.
    if (family.isEmpty() || family.at(0).isDigit())
        family.prepend(QStringLiteral("Font"));
    // For example, "Noto Sans", "Bold" at 12 pt gives "NotoSans_Bold_12pt".
    return QStringLiteral("%1_%2_%3").arg(family, Identifier(info.style), SizeText(info));
}

QByteArray GfxFontHeader(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info,
                         const GfxSplit &split) {
    CheckGfxFields(glyphs, info);
    // Strictly ascending codes are what PlanGfxRuns and AppendRun walk by; a duplicate code also
    // fails here.
    for (size_t i = 1; i < glyphs.size(); ++i)
        if (glyphs[i].code <= glyphs[i - 1].code)
            throw CoreError("GFXfont glyphs must come in ascending code order, each code once");
    const std::vector<GfxRun> runs = PlanGfxRuns(glyphs, split);
    const QString name = GfxFontName(info);

    QStringList out;
    AppendPreamble(out, info, glyphs.size(), runs.size());
    out.insert(1, SizesLine(runs));
    // The last glyph has the highest code, so checking it alone decides whether any code needs 16
    // bits.
    if (!glyphs.empty() && glyphs.back().code > 0xFF)
        AppendWideCodeCheck(out, name);
    QStringList structNames;
    for (const GfxRun &run : runs) {
        // With several runs, each name gets the hex of its first code, such as name_0020.
        const QString structName =
            runs.size() == 1 ? name : QStringLiteral("%1_%2").arg(name, Hex4(run.first));
        AppendRun(out, glyphs, run, structName, info.lineSpacing);
        structNames << structName;
    }
    AppendLookup(out, name, structNames);
    // Lines are joined with a trailing newline and encoded as UTF-8, since comments may hold
    // non-ASCII characters.
    return (out.join(u'\n') + u'\n').toUtf8();
}
