#include "fontfile/thingpulse_writer.h"

#include "base/core_error.h"
#include "fontfile/c_byte_array.h"
#include "fontfile/font_field_check.h"
#include "fontfile/gfxfont_writer.h"

#include <algorithm>

namespace {

constexpr const char *kFormat = "a ThingPulse font";
constexpr int kNone = 0xFFFF;

bool HasInk(const InkGlyph &glyph) {
    return glyph.width > 0 && glyph.height > 0;
}

int RasterBytes(int height) {
    return (height + 7) / 8;
}

// The glyph's columns from the pen (with the margin in front) to its last ink column.
int Columns(const InkGlyph &glyph, const ThingPulsePlacement &place) {
    return HasInk(glyph) ? place.leftMargin + glyph.xOffset + glyph.width : 0;
}

QString GlyphOwner(char32_t code) {
    return QStringLiteral("glyph ") + InkGlyphName(code);
}

} // namespace

ThingPulsePlacement ThingPulsePlace(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info) {
    int top = -info.ascent, bottom = info.descent, margin = 0;
    for (const InkGlyph &glyph : glyphs) {
        if (!HasInk(glyph))
            continue;
        top = std::min(top, glyph.yOffset);
        bottom = std::max(bottom, glyph.yOffset + glyph.height);
        margin = std::max(margin, -glyph.xOffset);
    }
    return {top, std::max(1, bottom - top), margin};
}

QByteArray ThingPulseFontBytes(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info) {
    const ThingPulsePlacement place = ThingPulsePlace(glyphs, info);
    const auto font = [] { return QStringLiteral("the font"); };
    CheckFontField(kFormat, "height", place.height, 1, 255, font);
    const int raster = RasterBytes(place.height);
    int widest = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const InkGlyph &glyph = glyphs[i];
        if (i > 0 && glyph.code <= glyphs[i - 1].code)
            throw CoreError("ThingPulse glyphs must come in ascending code order, each code once");
        const auto owner = [&glyph] { return GlyphOwner(glyph.code); };
        CheckFontField(kFormat, "code", glyph.code, 0, 255, owner);
        CheckFontField(kFormat, "advance", glyph.xAdvance, 0, 255, owner);
        CheckFontField(kFormat, "size in bytes", (long long)Columns(glyph, place) * raster, 0, 255,
                       owner);
        widest = std::max(widest, glyph.xAdvance);
    }
    const char32_t first = glyphs.empty() ? 0 : glyphs.front().code;
    const int count = glyphs.empty() ? 0 : int(glyphs.back().code - first) + 1;
    CheckFontField(kFormat, "count", count, 0, 255, font);

    QByteArray table, data;
    size_t g = 0;
    for (char32_t code = first; int(code - first) < count; ++code) {
        if (glyphs[g].code != code) {
            table += QByteArray("\xFF\xFF\x00\x00", 4); // no glyph
            continue;
        }
        const InkGlyph &glyph = glyphs[g++];
        const int columns = Columns(glyph, place);
        if (columns == 0) {
            table += "\xFF\xFF";
            table += '\0';
            table += char(glyph.xAdvance);
            continue;
        }
        CheckFontField(kFormat, "offset", data.size(), 0, kNone - 1,
                       [&glyph] { return GlyphOwner(glyph.code); });
        table += char(data.size() >> 8);
        table += char(data.size() & 0xFF);
        table += char(columns * raster);
        table += char(glyph.xAdvance);
        const int x0 = place.leftMargin + glyph.xOffset, y0 = glyph.yOffset - place.lineTop;
        for (int column = 0; column < columns; ++column)
            for (int band = 0; band < raster; ++band) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = column - x0, y = band * 8 + bit - y0;
                    if (x >= 0 && x < glyph.width && y >= 0 && y < glyph.height && glyph.Ink(x, y))
                        byte |= uint8_t(1u << bit);
                }
                data += char(byte);
            }
    }
    const char header[] = {char(widest), char(place.height), char(first), char(count)};
    return QByteArray(header, 4) + table + data;
}

QString ThingPulseFontName(const InkFontInfo &info) {
    return GfxFontName(info);
}

QByteArray ThingPulseFontSource(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info) {
    const QByteArray font = ThingPulseFontBytes(glyphs, info);
    const ThingPulsePlacement place = ThingPulsePlace(glyphs, info);
    const QString name = ThingPulseFontName(info);
    const int count = uint8_t(font[3]);
    QString text =
        CFontFileOpening(CComment::Line, info, glyphs.size(),
                         QStringLiteral("as a ThingPulse OLED font, %1 bytes").arg(font.size())) +
        u'\n';
    text += QStringLiteral("// The baseline is %1 rows below the top of the line.\n")
                .arg(-place.lineTop);
    if (place.leftMargin > 0)
        text += QStringLiteral("// Glyphs reach %1 px left of the pen: every glyph starts with %1 "
                               "empty column(s),\n// so text is drawn %1 px right of x.\n")
                    .arg(place.leftMargin);
    text += QStringLiteral("// Use: display.setFont(%1); display.drawString(x, y, \"text\");\n")
                .arg(name);
    const QString guard = name.toUpper() + QStringLiteral("_THINGPULSE_H");
    text += QStringLiteral("\n#ifndef %1\n#define %1\n\n#include <stdint.h>\n\n"
                           "#ifndef PROGMEM\n#define PROGMEM\n#endif\n\n")
                .arg(guard);
    text += QStringLiteral("const uint8_t %1[] PROGMEM = {\n").arg(name);
    QByteArray out = text.toUtf8();
    out += "    // width, height, first code, count\n" + CArrayItems(font.left(4));
    out += "    // jump table: offset (0xFFFF: none), size, advance; from code " +
           QByteArray::number(uint8_t(font[2])) + " on\n";
    out += CArrayItems(font.mid(4, count * 4));
    out += "    // glyph columns, least significant bit at the top\n";
    out += CArrayItems(font.mid(4 + count * 4));
    return out + "};\n\n#endif\n";
}
