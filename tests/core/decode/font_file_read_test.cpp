// Font files read back: `kerno decode`'s detection of the five formats, and --verify of
// a written font file, which must pass for every format the core reads and name the
// glyph and the fault when the file is not what was written.
#include "../batch/batch_fixture.h"

#include "base/core_error.h"
#include "batch/ink_glyph.h"
#include "decode/font_file_read.h"
#include "decode/font_file_verify.h"
#include "fontfile/font_file_sink.h"

#include <gtest/gtest.h>

namespace {

// A glyph of the given coverages; `grey` false: only paper and full ink.
InkGlyph Glyph(char32_t code, int width, int height, int xOffset, int yOffset, int advance,
               bool grey) {
    InkGlyph glyph;
    glyph.code = code;
    glyph.width = width;
    glyph.height = height;
    glyph.xOffset = xOffset;
    glyph.yOffset = yOffset;
    glyph.xAdvance = advance;
    glyph.rows.assign(size_t(RowBytes(width)) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int c = (x * 53 + y * 97 + int(code)) % 256;
            if (!grey || x == 0) // the first column inked: the box is the ink's
                c = x == 0 || c >= 128 ? 255 : 0;
            glyph.coverage.push_back(uint8_t(c));
            if (c >= 128)
                glyph.rows[size_t(y * RowBytes(width) + x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    if (!grey)
        glyph.coverage.clear();
    return glyph;
}

std::vector<InkGlyph> Glyphs(bool grey) {
    return {Glyph(U' ', 0, 0, 0, 0, 3, grey), Glyph(U'A', 5, 7, 0, -7, 6, grey),
            Glyph(U'_', 6, 1, 0, 1, 6, grey), Glyph(U'g', 4, 6, 1, -4, 5, grey),
            Glyph(U'j', 3, 8, -1, -6, 3, grey)};
}

struct Format {
    FontFileKind kind;
    const char *file;
    int bpp;
};
const Format kFormats[] = {
    {FontFileKind::LvglC, "f.c", 4},      {FontFileKind::LvglBin, "f.bin", 2},
    {FontFileKind::LvglBin, "g.bin", 3},  {FontFileKind::U8g2, "u.c", 1},
    {FontFileKind::Vlw, "v.vlw", 8},      {FontFileKind::Vlw, "v.h", 8},
    {FontFileKind::ThingPulse, "t.h", 1}, {FontFileKind::Bdf, "b.bdf", 1},
};

FontFileRun RunOf(const Format &format, const QTemporaryDir &dir) {
    FontFileRun run;
    run.kind = format.kind;
    run.path = dir.filePath(format.file);
    run.cell.render.font = PixelFont("DejaVu Sans", 12);
    run.lvgl = {format.bpp, format.bpp == 3 ? LvglCompression::Rle : LvglCompression::None};
    return run;
}

TEST(FontFileVerify, EveryReadableFormatVerifiesAndEachFaultIsNamed) {
    QTemporaryDir dir;
    EXPECT_FALSE(CanVerifyFontFile(FontFileKind::GfxFont));
    for (const Format &format : kFormats) {
        SCOPED_TRACE(format.file);
        const std::vector<InkGlyph> glyphs = Glyphs(format.bpp > 1);
        const FontFileRun run = RunOf(format, dir);
        const QByteArray bytes = FontFileBytes(glyphs, run);
        ASSERT_TRUE(WriteFileBytes(run.path, bytes));
        ASSERT_TRUE(CanVerifyFontFile(format.kind));
        const VerifyResult good = VerifyFontFile(format.kind, run.path, glyphs, format.bpp);
        EXPECT_TRUE(good.ok) << good.mismatch.toStdString();
        EXPECT_EQ(good.bytes, size_t(bytes.size()));

        // What was written, told otherwise: each difference is named.
        std::vector<InkGlyph> pixel = glyphs, advance = glyphs, more = glyphs, fewer = glyphs;
        if (format.bpp > 1)
            pixel[1].coverage[3] = pixel[1].coverage[3] >= 128 ? 0 : 255;
        else
            pixel[1].rows[1] ^= 0x80;
        advance[3].xAdvance += 1;
        more.push_back(Glyph(U'z', 2, 2, 0, -2, 3, false));
        fewer.erase(fewer.begin() + 4);
        const std::pair<const std::vector<InkGlyph> *, const char *> faults[] = {
            {&pixel, "glyph U+0041 'A': level"},
            {&advance, "glyph U+0067 'g': advance 6 in the font, 5 in the file"},
            {&more, "glyph U+007A 'z' is not in the file"},
            {&fewer, "the file holds glyph U+006A 'j', which was not written"},
        };
        for (const auto &[expected, message] : faults) {
            const VerifyResult bad = VerifyFontFile(format.kind, run.path, *expected, format.bpp);
            EXPECT_FALSE(bad.ok) << message;
            EXPECT_TRUE(bad.mismatch.contains(QLatin1String(message)))
                << bad.mismatch.toStdString();
        }
        // A file that no longer reads is a failed verification, saying why.
        ASSERT_TRUE(WriteFileBytes(run.path, bytes.left(bytes.size() * 2 / 3)));
        const VerifyResult cut = VerifyFontFile(format.kind, run.path, glyphs, format.bpp);
        EXPECT_FALSE(cut.ok);
        EXPECT_FALSE(cut.mismatch.isEmpty());
    }
}

// Each format by what it holds, whatever it is called; other font data is none of them.
TEST(FontFileRead, TheFormatIsFoundByContentThenByName) {
    QTemporaryDir dir;
    for (const Format &format : kFormats) {
        if (format.kind == FontFileKind::Bdf)
            continue;
        SCOPED_TRACE(format.file);
        const QByteArray bytes = FontFileBytes(Glyphs(format.bpp > 1), RunOf(format, dir));
        EXPECT_EQ(DetectFontFile("font.dat", bytes), format.kind);
        // Read back whole, and a shortened file is an error naming the file.
        EXPECT_EQ(ReadFontFile(format.kind, "font.dat", bytes).glyphs.size(), 5u);
        try {
            ReadFontFile(format.kind, "font.dat", bytes.left(bytes.size() / 2));
            ADD_FAILURE() << "read";
        } catch (const CoreError &error) {
            EXPECT_TRUE(std::string(error.what()).rfind("font.dat: Cannot read the ", 0) == 0)
                << error.what();
        }
    }
    EXPECT_EQ(DetectFontFile("short.vlw", QByteArray(10, '\0')), FontFileKind::Vlw);
    const QByteArray document = "const unsigned char bitmap[] = {\n0x00, 0x00, 0x00, 0x0B, "
                                "0x3C, 0x42, 0x81, 0x81};\n";
    EXPECT_EQ(DetectFontFile("doc.c", document), std::nullopt);
    EXPECT_EQ(DetectFontFile("hex.txt", "0x3C, 0x42, 0x81\n"), std::nullopt);
    EXPECT_EQ(DetectFontFile("lib.bin", QByteArray(64, '\x55')), std::nullopt);
}

// The glyphs as text: box, offsets and advance, then the levels on the grey ramp.
TEST(FontFileRead, GlyphsAreDrawnWithTheirPlaceAndLevels) {
    DisplayGlyph glyph{U'A', 3, 2, 1, -2, 4, {0, 128, 255, 255, 85, 0}};
    EXPECT_EQ(DrawFontFileGlyph(glyph, 2),
              (QStringList{"U+0041 'A': 3 x 2 px at (1, -2), advance 4", ".*#", "#=."}));
    EXPECT_EQ(DrawFontFileGlyph(DisplayGlyph{U' ', 0, 0, 0, 0, 3, {}}, 1),
              QStringList{"U+0020 ' ': no pixels, advance 3"});
}

} // namespace
