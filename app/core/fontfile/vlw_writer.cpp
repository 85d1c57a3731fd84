#include "fontfile/vlw_writer.h"

#include "base/core_error.h"
#include "fontfile/c_byte_array.h"
#include "fontfile/gfxfont_writer.h"

namespace {

constexpr int kVersion = 11;
constexpr int kGlyphWords = 7;

void AppendLong(QByteArray &out, long long value) {
    const auto word = uint32_t(int32_t(value));
    out += char(word >> 24);
    out += char((word >> 16) & 0xFF);
    out += char((word >> 8) & 0xFF);
    out += char(word & 0xFF);
}

// A name as the stream stores text: its length in a 16-bit big-endian word, then UTF-8.
void AppendName(QByteArray &out, const QString &name) {
    const QByteArray utf8 = name.toUtf8().left(0xFFFF);
    out += char(utf8.size() >> 8);
    out += char(utf8.size() & 0xFF);
    out += utf8;
}

} // namespace

QByteArray VlwFontBytes(const std::vector<InkGlyph> &glyphs, const InkFontInfo &info) {
    size_t pixels = 0;
    bool grey = false;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0 && glyphs[i].code <= glyphs[i - 1].code)
            throw CoreError("vlw glyphs must come in ascending code order, each code once");
        pixels += size_t(glyphs[i].width) * size_t(glyphs[i].height);
        grey = grey || !glyphs[i].coverage.empty();
    }
    QByteArray out;
    out.reserve(int(24 + glyphs.size() * kGlyphWords * 4 + pixels + 64));
    for (const long long word :
         {(long long)glyphs.size(), (long long)kVersion, (long long)info.pixelSize, 0LL,
          (long long)info.ascent, (long long)info.descent})
        AppendLong(out, word);
    for (const InkGlyph &glyph : glyphs) {
        const bool ink = glyph.width > 0 && glyph.height > 0;
        for (const long long word :
             {(long long)glyph.code, (long long)(ink ? glyph.height : 0),
              (long long)(ink ? glyph.width : 0), (long long)glyph.xAdvance,
              (long long)(ink ? -glyph.yOffset : 0), (long long)(ink ? glyph.xOffset : 0), 0LL})
            AppendLong(out, word);
    }
    for (const InkGlyph &glyph : glyphs)
        if (glyph.width > 0 && glyph.height > 0)
            for (int y = 0; y < glyph.height; ++y)
                for (int x = 0; x < glyph.width; ++x)
                    out += char(glyph.Coverage(x, y));
    AppendName(out, info.family + u' ' + info.style);
    AppendName(out, GfxFontName(info));
    out += char(grey ? 1 : 0); // smoothed
    return out;
}

QString VlwFontName(const InkFontInfo &info) {
    return GfxFontName(info);
}

QByteArray VlwFontSource(const QByteArray &font, const InkFontInfo &info, size_t glyphCount) {
    const QString name = VlwFontName(info);
    QString text =
        CFontFileOpening(CComment::Line, info, glyphCount,
                         QStringLiteral("as a smooth font (.vlw), %1 bytes").arg(font.size())) +
        u'\n';
    text += QStringLiteral("// Use: tft.loadFont(%1); tft.drawString(\"text\", x, y);\n").arg(name);
    const QString guard = name.toUpper() + QStringLiteral("_VLW_H");
    text += QStringLiteral("\n#ifndef %1\n#define %1\n\n#include <stdint.h>\n\n"
                           "#ifndef PROGMEM\n#define PROGMEM\n#endif\n\n")
                .arg(guard);
    text += QStringLiteral("const uint8_t %1[] PROGMEM = {\n").arg(name);
    return text.toUtf8() + CArrayItems(font) + "};\n\n#endif\n";
}
