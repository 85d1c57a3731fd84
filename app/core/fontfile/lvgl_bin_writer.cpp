/*
 * Builds an LVGL binary font as four tables, each a 4-byte size, a 4-byte name and content padded
 * to 4 bytes: head, cmap, loca and glyf. The bit widths of the glyph header fields come first,
 * from the extremes over all glyphs. Each glyph is then bit-packed into glyf, framed by empty
 * placeholder glyphs, and its offset goes into loca. The head records the metrics, those bit
 * widths, and whether loca offsets need 32 bits. All integers are written little-endian.
 */
#include "fontfile/lvgl_bin_writer.h"

#include <algorithm>

namespace {

// Low byte first; only the low 16 bits of the value are written.
void Put16(QByteArray &out, long long value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(QByteArray &out, long long value) {
    Put16(out, value & 0xFFFF);
    Put16(out, (value >> 16) & 0xFFFF);
}

void Pad4(QByteArray &out) {
    while (out.size() % 4 != 0)
        out += '\0';
}

// A table: its size (header included, padded to 4 bytes), its name, its content.
QByteArray Table(const char *name, QByteArray content) {
    // Padding keeps the next table 4-aligned; the size covers the 8-byte size-and-name header plus
    // the padded content.
    Pad4(content);
    QByteArray table;
    Put32(table, 8 + content.size());
    // Exactly four bytes of the name are taken.
    table += QByteArray(name, 4);
    return table + content;
}

int UnsignedBits(long long max) {
    // The smallest width that holds 0..max, at least 1: max 0 gives 1, 5 gives 3, 8 gives 4.
    int bits = 1;
    while ((1LL << bits) <= max)
        ++bits;
    return bits;
}

int SignedBits(long long min, long long max) {
    int bits = 1;
    // Two's complement width b holds -2^(b-1)..2^(b-1)-1: min -3 and max 4 need 4 bits (-8..7),
    // since 3 bits stop at 3.
    while (min < -(1LL << (bits - 1)) || max > (1LL << (bits - 1)) - 1)
        ++bits;
    return bits;
}

int16_t CheckedField(const char *field, long long value, long long min, long long max) {
    if (value < min || value > max)
        ThrowLvglField(QStringLiteral("the font"), field, value, min, max);
    return int16_t(value);
}

} // namespace

QByteArray LvglBinFont(const std::vector<InkGlyph> &glyphs, const LvglFontFacts &facts,
                       const LvglOptions &requested) {
    const LvglOptions options = SettleLvglOptions(requested);
    const std::vector<LvglCmap> cmaps = PlanLvglCmaps(glyphs);

    // The bit widths of the glyph fields.
    std::vector<LvglGlyphFields> fields;
    long long maxAdvance = 0, maxBox = 0, minOfs = 0, maxOfs = 0, minY = 0, maxY = 0;
    bool oneAdvance = true;
    for (const InkGlyph &glyph : glyphs) {
        const LvglGlyphFields f = LvglFieldsOf(glyph);
        fields.push_back(f);
        // If every advance equals the first one, the per-glyph advance field is left out (0 bits)
        // and the head carries the common advance instead.
        oneAdvance = oneAdvance && f.advance == fields.front().advance;
        maxAdvance = std::max(maxAdvance, glyph.xAdvance * 1LL);
        // Both offsets share xyBits, and width and height share whBits, so the extremes are taken
        // over both axes.
        maxBox = std::max({maxBox, f.boxW, f.boxH});
        minOfs = std::min({minOfs, f.ofsX, f.ofsY});
        maxOfs = std::max({maxOfs, f.ofsX, f.ofsY});
        // The Y range covers inked glyphs only and starts at 0, so it always includes the origin.
        if (f.boxW > 0 && f.boxH > 0) {
            minY = std::min(minY, f.ofsY);
            maxY = std::max(maxY, f.ofsY + f.boxH);
        }
    }
    // Without glyphs the advance still gets UnsignedBits(0) = 1 bit.
    const int advanceBits = oneAdvance && !glyphs.empty() ? 0 : UnsignedBits(maxAdvance);
    const int xyBits = SignedBits(minOfs, maxOfs);
    const int whBits = UnsignedBits(maxBox);
    // Bit length of each glyph's field header; its whole bytes are subtracted from each glyph's
    // packed size when counting loaded bitmap bytes.
    const int headerBits = advanceBits + 2 * xyBits + 2 * whBits;

    // glyf: glyph 0 (no glyph) first; `loaded` is where LVGL's loader puts each bitmap.
    QByteArray glyf;
    std::vector<long long> loca;
    std::vector<size_t> loaded;
    size_t loadedBytes = 0;
    const auto appendGlyph = [&](const InkGlyph *glyph) {
        // Offsets count from the start of the glyf table, whose content follows its 8-byte header.
        loca.push_back(8 + glyf.size());
        LvglBits bits;
        const LvglGlyphFields f = glyph ? LvglFieldsOf(*glyph) : LvglGlyphFields{};
        if (advanceBits > 0)
            bits.Append(uint32_t(f.advance / 16), advanceBits);
        bits.Append(uint32_t(f.ofsX), xyBits);
        bits.Append(uint32_t(f.ofsY), xyBits);
        bits.Append(uint32_t(f.boxW), whBits);
        bits.Append(uint32_t(f.boxH), whBits);
        if (glyph)
            AppendLvglBitmap(bits, *glyph, options);
        const std::vector<uint8_t> &bytes = bits.Bytes();
        if (glyph) {
            // Each real glyph records where its bitmap starts in the loader's buffer; glyphs
            // without ink add nothing to it.
            loaded.push_back(loadedBytes);
            if (f.boxW * f.boxH != 0)
                loadedBytes += bytes.size() - size_t(headerBits / 8);
        }
        glyf.append(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    };
    // Glyph id 0 is an all-zero placeholder without a bitmap.
    appendGlyph(nullptr);
    for (const InkGlyph &glyph : glyphs)
        appendGlyph(&glyph);
    // LVGL's decoder may read one byte past a compressed bitmap: the last one has it.
    glyf += '\0';
    // Older LVGL 8 releases take one code past a map as the map's: after the last tiny map
    // that id is this empty glyph, not memory beyond the descriptions.
    appendGlyph(nullptr);
    ChooseLvglDescriptor(glyphs, loaded);

    const LvglMetrics metrics =
        LvglMetricsOf(glyphs, facts.info, facts.underlinePosition, facts.underlineThickness);
    // glyf only grows, so the last offset is the largest and decides the loca width.
    const bool longOffsets = loca.back() > 0xFFFF;
    QByteArray head;
    Put32(head, 1); // version
    Put16(head, 3); // tables after this one: cmap, loca, glyf
    Put16(head, CheckedField("font size", facts.info.pixelSize, 0, 65535));
    // For example, lineHeight 16 and baseLine 4 give ascent 12 and descent -4.
    Put16(head, CheckedField("ascent", metrics.lineHeight - metrics.baseLine, 0, 65535));
    Put16(head, CheckedField("descent", -metrics.baseLine, -32768, 0));
    Put16(head, CheckedField("typoAscent", facts.info.ascent, 0, 65535));
    Put16(head, CheckedField("typoDescent", -facts.info.descent, -32768, 0));
    // The line gap is line spacing minus ascent and descent, never below 0.
    Put16(head, std::max(0, facts.info.lineSpacing - facts.info.ascent - facts.info.descent));
    Put16(head, CheckedField("min Y", minY, -32768, 32767));
    Put16(head, CheckedField("max Y", maxY, -32768, 32767));
    // The common advance is written only when per-glyph advances were left out.
    Put16(head, advanceBits == 0 && !glyphs.empty() ? glyphs.front().xAdvance : 0);
    Put16(head, 0); // kerning scale: no kerning
    head += char(longOffsets ? 1 : 0);
    // More than 256 loca entries, the two placeholders included, need 2-byte glyph ids.
    head += char(loca.size() > 256 ? 1 : 0); // glyph ids in 1 or 2 bytes
    head += char(0);                         // advances in whole pixels
    head += char(options.bpp);
    head += char(xyBits);
    head += char(whBits);
    head += char(advanceBits);
    head += char(options.compression == LvglCompression::None           ? 0
                 : options.compression == LvglCompression::RlePrefilter ? 1
                                                                        : 2);
    head += char(0); // no subpixels
    head += char(0);
    Put16(head, CheckedField("underline position", metrics.underlinePosition, -128, 127));
    Put16(head, CheckedField("underline thickness", metrics.underlineThickness, 0, 127));

    // cmap: the headers, then each map's list at an offset from the table's start.
    QByteArray cmapHeaders, cmapData;
    // List offsets count from the table's start: 8 bytes of header, 4 of map count, then 16 bytes
    // per map header.
    const qsizetype dataStart = 12 + 16 * qsizetype(cmaps.size());
    for (const LvglCmap &cmap : cmaps) {
        const bool hasData = !cmap.list.empty();
        // A map without a list writes offset 0.
        Put32(cmapHeaders, hasData ? dataStart + cmapData.size() : 0);
        Put32(cmapHeaders, cmap.start);
        Put16(cmapHeaders, cmap.length);
        Put16(cmapHeaders, cmap.firstId);
        Put16(cmapHeaders, qsizetype(cmap.list.size()));
        cmapHeaders += char(cmap.type);
        cmapHeaders += '\0';
        for (const uint16_t value : cmap.list) {
            // Format0Full list entries take one byte each, all others two.
            if (cmap.type == LvglCmapType::Format0Full)
                cmapData += char(value);
            else
                Put16(cmapData, value);
        }
        Pad4(cmapData);
    }
    QByteArray cmap;
    Put32(cmap, qsizetype(cmaps.size()));
    cmap += cmapHeaders + cmapData;

    QByteArray locaTable;
    // The count first, then each offset as 16 or 32 bits as decided above.
    Put32(locaTable, qsizetype(loca.size()));
    for (const long long offset : loca) {
        if (longOffsets)
            Put32(locaTable, offset);
        else
            Put16(locaTable, offset);
    }

    // The table order matches the three tables that the head announces after itself.
    return Table("head", head) + Table("cmap", cmap) + Table("loca", locaTable) +
           Table("glyf", glyf);
}
