#include "fontfile/vlw_reader.h"

#include "fontfile/font_bytes_cursor.h"

DisplayFont ReadVlwFont(const QByteArray &bytes) {
    const FontBytes in(bytes, "vlw");
    const int64_t count = in.Long(0);
    if (in.Long(4) != 11)
        in.Fail("version " + std::to_string(in.Long(4)) + ", not 11");
    if (count < 0 || count > (in.Size() - 24) / 28)
        in.Fail(std::to_string(count) + " glyphs do not fit the file");
    DisplayFont font;
    font.format = QStringLiteral("vlw");
    font.bpp = 8;
    font.ascent = int(in.Long(16));
    font.lineHeight = int(in.Long(16) + in.Long(20));
    long long pixelsAt = 24 + count * 28;
    for (int64_t i = 0; i < count; ++i) {
        const long long at = 24 + i * 28;
        DisplayGlyph glyph;
        glyph.code = char32_t(in.Long(at));
        glyph.height = int(in.Long(at + 4));
        glyph.width = int(in.Long(at + 8));
        glyph.xAdvance = int(in.Long(at + 12));
        glyph.yOffset = -int(in.Long(at + 16)); // dY: baseline up to the box's top
        glyph.xOffset = int(in.Long(at + 20));
        if (glyph.width < 0 || glyph.height < 0 || glyph.width > 0xFFFF || glyph.height > 0xFFFF)
            in.Fail("glyph " + std::to_string(glyph.code) + " is " + std::to_string(glyph.width) +
                    " x " + std::to_string(glyph.height));
        const long long pixels = (long long)glyph.width * glyph.height;
        in.Need(pixelsAt, pixels);
        glyph.coverage.assign(bytes.constData() + pixelsAt, bytes.constData() + pixelsAt + pixels);
        pixelsAt += pixels;
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}
