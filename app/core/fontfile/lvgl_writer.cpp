/*
 * Writes a list of ink glyphs as an LVGL font in C source, for LVGL 8 and 9. LvglFontSource
 * settles the requested options and plans the character maps. It then encodes every glyph's bitmap
 * first, because the byte offsets that result decide which glyph descriptor the font needs. After
 * that it emits, in order: a preamble with guards, the bitmap array, the glyph table, the
 * character maps, the lv_font_fmt_txt_dsc_t and the lv_font_t. The glyph table puts an empty entry
 * at id 0, so glyphs[i] is described at position i + 1. The GCC diagnostic push in Preamble is
 * only popped at the very end of LvglFontSource.
 */
#include "fontfile/lvgl_writer.h"

#include "fontfile/c_byte_array.h"

#include <cstdio>

namespace {

// SparseTiny, and any value outside the four cases, falls through the switch to the sparse tiny
// name.
const char *CmapTypeName(LvglCmapType type) {
    switch (type) {
    case LvglCmapType::Format0Full:
        return "LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL";
    case LvglCmapType::SparseFull:
        return "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL";
    case LvglCmapType::Format0Tiny:
        return "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY";
    case LvglCmapType::SparseTiny:
        break;
    }
    return "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY";
}

// The character in a block comment, when it can stand there: printable, not a line or
// paragraph separator, and not '*' or '/' (which could end or open a comment beside the
// quote).
QByteArray CommentChar(char32_t code) {
    // A backslash is refused as well. An empty result leaves the label as the bare U+ code.
    if (!QChar::isPrint(code) || code == U'*' || code == U'/' || code == U'\\' ||
        QChar::category(code) == QChar::Separator_Line ||
        QChar::category(code) == QChar::Separator_Paragraph)
        return QByteArray();
    return " '" + QString::fromUcs4(&code, 1).toUtf8() + '\'';
}

QByteArray GlyphLabel(char32_t code) {
    char label[16];
    // At least four hex digits, so 0x41 gives "U+0041 'A'" and 0x1F600 gives "U+1F600". Sixteen
    // bytes hold even U+FFFFFFFF.
    std::snprintf(label, sizeof label, "U+%04X", unsigned(code));
    return QByteArray(label) + CommentChar(code);
}

// `values` as C initialisers, `perLine` to a line, each line indented.
template <typename T>
void AppendValues(QByteArray &out, const std::vector<T> &values, const char *format, int perLine) {
    char item[16];
    for (size_t i = 0; i < values.size(); ++i) {
        // The first item is only indented, and later lines open with a newline. With perLine 10,
        // item 10 starts the second line. An empty vector yields just the closing newline.
        if (i % size_t(perLine) == 0)
            out += i == 0 ? "    " : "\n    ";
        // The cast lets one %u or %X format serve whichever integer type T is.
        std::snprintf(item, sizeof item, format, unsigned(values[i]));
        out += item;
    }
    out += '\n';
}

const char *BitmapFormat(LvglCompression compression) {
    switch (compression) {
    case LvglCompression::None:
        // Each string carries its own trailing comma and comment, because LvglFontSource pastes it
        // straight before the next member.
        return "0, /* plain */";
    case LvglCompression::RlePrefilter:
        return "1, /* run-length coded after each row is XORed with the row above */";
    case LvglCompression::Rle:
        break;
    }
    // LVGL's enum names this value 1 too, but its decoder takes only 1 as "with the
    // prefilter": 2 is the code without it.
    return "2, /* run-length coded, rows as they are */";
}

// Each requirement (compressed bitmaps, the large descriptor) is stated twice: once as a note in
// the opening comment and once as an #error. The #error makes a mismatched lv_conf.h fail at
// compile time instead of misreading the tables. The pushed warning suppression lets the
// designated initialisers leave out members that only one LVGL version has.
QByteArray Preamble(const std::vector<InkGlyph> &glyphs, size_t cmaps, const LvglFontFacts &facts,
                    const LvglOptions &options, LvglDescriptor descriptor) {
    const QByteArray name = facts.name.toLatin1();
    const QString depth = QStringLiteral(", %1 bit%2 a pixel")
                              .arg(options.bpp)
                              .arg(options.bpp == 1 ? QString() : QStringLiteral("s"));
    const QString holding = QStringLiteral("in %1 character map%2")
                                .arg(qulonglong(cmaps))
                                .arg(cmaps == 1 ? QString() : QStringLiteral("s"));
    QByteArray out = CFontFileOpening(CComment::Block, facts.info, glyphs.size(), holding, depth,
                                      QStringLiteral(" for LVGL 8 and 9 (lv_font_fmt_txt)"))
                         .toUtf8() +
                     "\n *\n * Use it where it is needed with\n *     LV_FONT_DECLARE(" + name +
                     ")\n * and give &" + name + " as a text font.\n";
    if (options.compression != LvglCompression::None)
        out += " * The glyphs are compressed: lv_conf.h needs LV_USE_FONT_COMPRESSED 1.\n";
    if (descriptor == LvglDescriptor::Large)
        out += " * Some glyph field does not fit LVGL's default glyph description (boxes of\n"
               " * 255 pixels, offsets of 127, 1 MB of bitmaps): written for the larger one,\n"
               " * lv_conf.h needs LV_FONT_FMT_TXT_LARGE 1.\n";
    out += " */\n\n"
           "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n"
           "#include \"lvgl/lvgl.h\"\n#endif\n\n"
           "#if !defined(LVGL_VERSION_MAJOR) || LVGL_VERSION_MAJOR < 8\n#error \"" +
           name + " is written for LVGL 8 and 9\"\n#endif\n";
    if (options.compression != LvglCompression::None)
        out += "#if !LV_USE_FONT_COMPRESSED\n#error \"" + name +
               " is compressed: set LV_USE_FONT_COMPRESSED to 1 in lv_conf.h\"\n#endif\n";
    if (descriptor == LvglDescriptor::Large)
        out += "#if !LV_FONT_FMT_TXT_LARGE\n#error \"" + name +
               " needs the larger glyph description: set LV_FONT_FMT_TXT_LARGE to 1 in "
               "lv_conf.h\"\n#endif\n";
    out += "\n#ifndef LV_ATTRIBUTE_LARGE_CONST\n#define LV_ATTRIBUTE_LARGE_CONST\n#endif\n\n"
           "/* Members that one version of LVGL has and another lacks are left out: zero. */\n"
           "#if defined(__GNUC__)\n#pragma GCC diagnostic push\n"
           "#pragma GCC diagnostic ignored \"-Wmissing-field-initializers\"\n#endif\n\n";
    return out;
}

// Lists come first so the table rows can name them by map index. A SparseTiny map gets a uint16_t
// code list at 10 a line, and a Format0Full map gets a uint8_t id list at 16 a line. The other
// kinds get neither and refer to NULL.
void AppendCmaps(QByteArray &out, const QByteArray &name, const std::vector<LvglCmap> &cmaps) {
    char line[160];
    for (size_t i = 0; i < cmaps.size(); ++i) {
        const LvglCmap &cmap = cmaps[i];
        if (cmap.type == LvglCmapType::SparseTiny) {
            out += "static const uint16_t " + name + "_codes_" + QByteArray::number(qulonglong(i)) +
                   "[] = {\n";
            AppendValues(out, cmap.list, "0x%04X, ", 10);
            out += "};\n\n";
        } else if (cmap.type == LvglCmapType::Format0Full) {
            out += "/* The glyph id of each code; one 0 beyond the range */\n"
                   "static const uint8_t " +
                   name + "_ids_" + QByteArray::number(qulonglong(i)) + "[] = {\n";
            AppendValues(out, cmap.list, "%3u, ", 16);
            out += "};\n\n";
        }
    }
    out += "/* Character maps: {first code, codes, first glyph id, code list, id list, list\n"
           " * length, kind} */\n"
           "static const lv_font_fmt_txt_cmap_t " +
           name + "_cmaps[] = {\n";
    for (size_t i = 0; i < cmaps.size(); ++i) {
        const LvglCmap &cmap = cmaps[i];
        const QByteArray index = QByteArray::number(qulonglong(i));
        const QByteArray codes =
            cmap.type == LvglCmapType::SparseTiny ? name + "_codes_" + index : "NULL";
        const QByteArray ids =
            cmap.type == LvglCmapType::Format0Full ? name + "_ids_" + index : "NULL";
        // The list length is the glyph count for a sparse tiny map, the code count for a full
        // format-0 map, and 0 for the kinds without lists.
        const int listLength = cmap.type == LvglCmapType::SparseTiny    ? cmap.glyphs
                               : cmap.type == LvglCmapType::Format0Full ? cmap.length
                                                                        : 0;
        // The first code is printed with at least four hex digits, followed by the code count and
        // first glyph id. Names, list length and kind are appended afterwards, so the 160-byte
        // buffer only holds the numbers.
        std::snprintf(line, sizeof line, "    {0x%04X, %d, %d, ", unsigned(cmap.start), cmap.length,
                      cmap.firstId);
        out += line + codes + ", " + ids + ", " + QByteArray::number(listLength) + ", " +
               CmapTypeName(cmap.type) + "},\n";
    }
    out += "};\n\n";
}

} // namespace

QByteArray LvglFontSource(const std::vector<InkGlyph> &glyphs, const LvglFontFacts &facts,
                          const LvglOptions &requested) {
    const LvglOptions options = SettleLvglOptions(requested);
    const std::vector<LvglCmap> cmaps = PlanLvglCmaps(glyphs);
    const QByteArray name = facts.name.toLatin1();

    // Bitmaps first: their offsets decide the descriptor.
    QByteArray bitmaps;
    // Every glyph gets an offset, even one with no bytes, which shares the offset of the glyph
    // after it. Bitmap sizes 12, 0 and 7 give offsets 0, 12 and 12, for 19 bytes in all.
    std::vector<size_t> offsets;
    size_t offset = 0;
    // Each byte is written as two lowercase hex digits, high nibble first.
    static const char kDigits[] = "0123456789abcdef";
    for (const InkGlyph &glyph : glyphs) {
        offsets.push_back(offset);
        LvglBits bits;
        AppendLvglBitmap(bits, glyph, options);
        const std::vector<uint8_t> &bytes = bits.Bytes();
        // A glyph without bitmap bytes gets no label in the array, and the offset does not move.
        if (bytes.empty())
            continue;
        bitmaps += "\n    /* " + GlyphLabel(glyph.code) + " */";
        for (size_t b = 0; b < bytes.size(); ++b) {
            // Sixteen bytes a line, each line opening with a new indent.
            bitmaps += b % 16 == 0 ? "\n    0x" : " 0x";
            bitmaps += kDigits[bytes[b] >> 4];
            bitmaps += kDigits[bytes[b] & 15];
            bitmaps += ',';
        }
        offset += bytes.size();
    }
    // Runs only now, because the choice depends on the final offsets as well as the glyph fields.
    const LvglDescriptor descriptor = ChooseLvglDescriptor(glyphs, offsets);
    const LvglMetrics metrics =
        LvglMetricsOf(glyphs, facts.info, facts.underlinePosition, facts.underlineThickness);

    QByteArray out = Preamble(glyphs, cmaps.size(), facts, options, descriptor);
    // A rough estimate: about 48 bytes a glyph line plus 4096 for the fixed text. Output longer
    // than that still grows the array as needed.
    out.reserve(out.size() + bitmaps.size() + qsizetype(glyphs.size()) * 48 + 4096);
    out += "/* Glyph bitmaps: the levels (" + QByteArray::number(options.bpp) +
           (options.bpp == 1 ? " bit" : " bits") +
           " each) of every glyph's box, rows top first, one after the other */\n"
           "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " +
           name + "_bitmaps[] = {" + bitmaps +
           "\n    0x00 /* LVGL's bit reader may look one byte ahead */\n};\n\n";

    out += "/* Glyph descriptions: {bitmap index, advance (1/16 px), box width, box height,\n"
           " * x offset, y offset of the box's bottom above the baseline} */\n"
           "static const lv_font_fmt_txt_glyph_dsc_t " +
           name + "_glyphs[] = {\n    {0, 0, 0, 0, 0, 0}, /* id 0: no glyph */\n";
    char line[96];
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const LvglGlyphFields f = LvglFieldsOf(glyphs[i]);
        // The fields are printed as long long and the offset as unsigned long long, which keeps
        // each row within the 96-byte buffer.
        std::snprintf(line, sizeof line, "    {%llu, %lld, %lld, %lld, %lld, %lld}, /* ",
                      static_cast<unsigned long long>(offsets[i]), f.advance, f.boxW, f.boxH,
                      f.ofsX, f.ofsY);
        out += line + GlyphLabel(glyphs[i].code) + " */\n";
    }
    // Older LVGL 8 releases take one code past a map as the map's: after the last tiny map
    // that id is this empty glyph, not memory beyond the table.
    out += "    {0, 0, 0, 0, 0, 0}, /* no glyph: one past the last */\n};\n\n";
    AppendCmaps(out, name, cmaps);

    // The glyph cache exists only for LVGL 8, and the .cache member below sits under the same
    // condition, so LVGL 9 sees neither.
    out += "#if LVGL_VERSION_MAJOR == 8\nstatic lv_font_fmt_txt_glyph_cache_t " + name +
           "_cache;\n#endif\n\n"
           "static const lv_font_fmt_txt_dsc_t " +
           name + "_dsc = {\n    .glyph_bitmap = " + name + "_bitmaps,\n    .glyph_dsc = " + name +
           "_glyphs,\n    .cmaps = " + name +
           "_cmaps,\n    .kern_dsc = NULL,\n    .kern_scale = 0,\n    .cmap_num = " +
           QByteArray::number(qulonglong(cmaps.size())) +
           ",\n    .bpp = " + QByteArray::number(options.bpp) +
           ",\n    .kern_classes = 0,\n    .bitmap_format = " + BitmapFormat(options.compression) +
           "\n#if LVGL_VERSION_MAJOR == 8\n    .cache = &" + name + "_cache,\n#endif\n};\n\n";

    out += "/* What LV_FONT_DECLARE says: the font has external linkage in C++ too. */\n"
           "extern const lv_font_t " +
           name + ";\nconst lv_font_t " + name +
           " = {\n    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n"
           "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n    .line_height = " +
           QByteArray::number(metrics.lineHeight) +
           ",\n    .base_line = " + QByteArray::number(metrics.baseLine) +
           ", /* up from the bottom of the line */\n    .subpx = LV_FONT_SUBPX_NONE,\n"
           "    .underline_position = " +
           QByteArray::number(metrics.underlinePosition) +
           ",\n    .underline_thickness = " + QByteArray::number(metrics.underlineThickness) +
           ",\n    .dsc = &" + name +
           "_dsc,\n};\n\n#if defined(__GNUC__)\n#pragma GCC diagnostic pop\n#endif\n";
    return out;
}
