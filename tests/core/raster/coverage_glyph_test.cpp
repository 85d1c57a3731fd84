#include "raster/coverage_glyph.h"

#include "base/grey_levels.h"
#include "picture/grey_picture.h"
#include "picture/work_picture.h"
#include "raster/grey_text.h"
#include "raster_app.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>
#include <numeric>

namespace {

using CoverageGlyphTest = RasterTest;

// The level of a coverage as a display's datasheet states it: the nearest of the 2^n
// steps between paper (0) and full ink (255), a half step rounding up.
int ReferenceLevel(int coverage, int bits) {
    const double steps = std::pow(2.0, bits) - 1.0;
    return int(std::floor(coverage * steps / 255.0 + 0.5));
}

TEST(QuantiseLevel, RoundsToTheNearestLevel) {
    struct Case {
        int coverage;
        int levels[4]; // at 1, 2, 4 and 8 bits
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},      {1, {0, 0, 0, 1}},      {42, {0, 0, 2, 42}},
        {43, {0, 1, 3, 43}},    {127, {0, 1, 7, 127}},  {128, {1, 2, 8, 128}},
        {212, {1, 2, 12, 212}}, {213, {1, 3, 13, 213}}, {254, {1, 3, 15, 254}},
        {255, {1, 3, 15, 255}},
    };
    const int depths[] = {1, 2, 4, 8};
    for (const Case &c : cases)
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(QuantiseLevel(c.coverage, depths[d]), c.levels[d])
                << c.coverage << " at " << depths[d] << " bits";
            EXPECT_EQ(ReferenceLevel(c.coverage, depths[d]), c.levels[d]);
        }
    // Every coverage at every depth, against the datasheet rule.
    for (int bits : depths)
        for (int coverage = 0; coverage < 256; ++coverage)
            ASSERT_EQ(QuantiseLevel(coverage, bits), ReferenceLevel(coverage, bits))
                << coverage << " at " << bits << " bits";
}

// FreeType's own 8-bit rendering of one character, loaded here with the flags written
// out by hand.
struct Reference {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> coverage;
    int At(int x, int y) const { // pen-relative, y down from the baseline
        const int bx = x - left, by = y + top;
        if (bx < 0 || by < 0 || bx >= width || by >= rows)
            return 0;
        return coverage[size_t(by) * size_t(width) + size_t(bx)];
    }
};

FT_Int32 ReferenceFlags(Hinting hinting) {
    if (hinting == Hinting::None)
        return FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    if (hinting == Hinting::Light)
        return FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
    return FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP;
}

Reference RenderReference(FT_Face face, char32_t code, Hinting hinting) {
    Reference ref;
    EXPECT_EQ(FT_Load_Char(face, code, ReferenceFlags(hinting)), 0);
    EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap &bitmap = face->glyph->bitmap;
    ref.left = face->glyph->bitmap_left;
    ref.top = face->glyph->bitmap_top;
    ref.width = int(bitmap.width);
    ref.rows = int(bitmap.rows);
    ref.advance = int((face->glyph->advance.x + 32) / 64);
    for (int y = 0; y < ref.rows; ++y)
        for (int x = 0; x < ref.width; ++x)
            ref.coverage.push_back(bitmap.buffer[y * bitmap.pitch + x]);
    return ref;
}

TEST_F(CoverageGlyphTest, CellsAreFreeTypesOwnCoverageQuantised) {
    struct Font {
        const char *family;
        const char *file;
        std::u32string text;
    };
    const Font fonts[] = {
        {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U"AgW@\u00e9j1"},
        {"WenQuanYi Zen Hei", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
         U"\u4e2d\u570b\u9f8d\u7ffbA"},
    };
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> own(library, FT_Done_FreeType);
    for (const Font &font : fonts)
        for (int pixels : {10, 16, 24})
            for (Hinting hinting : {Hinting::None, Hinting::Light, Hinting::Full}) {
                FT_Face face = nullptr;
                ASSERT_EQ(FT_New_Face(library, font.file, 0, &face), 0) << font.file;
                ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)), 0);
                QFont chosen(QString::fromLatin1(font.family));
                chosen.setPixelSize(pixels);
                CoverageGlyphRenderer renderer(chosen, hinting);
                for (char32_t code : font.text) {
                    const Reference ref = RenderReference(face, code, hinting);
                    const InkGlyph glyph = renderer.Render(code);
                    SCOPED_TRACE(::testing::Message()
                                 << font.family << " " << pixels << " px U+" << std::hex
                                 << uint32_t(code) << " hinting " << int(hinting));
                    EXPECT_EQ(glyph.xAdvance, ref.advance);
                    EXPECT_FALSE(glyph.coverage.empty());
                    // Every pixel of both boxes, pen-relative, at each depth.
                    const int x0 = std::min(ref.left, glyph.xOffset) - 1;
                    const int x1 = std::max(ref.left + ref.width, glyph.xOffset + glyph.width);
                    const int y0 = std::min(-ref.top, glyph.yOffset) - 1;
                    const int y1 = std::max(ref.rows - ref.top, glyph.yOffset + glyph.height);
                    for (int bits : {2, 4, 8})
                        for (int y = y0; y <= y1; ++y)
                            for (int x = x0; x <= x1; ++x) {
                                const int gx = x - glyph.xOffset, gy = y - glyph.yOffset;
                                const bool inside =
                                    gx >= 0 && gy >= 0 && gx < glyph.width && gy < glyph.height;
                                const int ours = inside ? glyph.Coverage(gx, gy) : 0;
                                ASSERT_EQ(QuantiseLevel(ours, bits),
                                          ReferenceLevel(ref.At(x, y), bits))
                                    << "pixel " << x << "," << y << " at " << bits << " bits";
                                if (inside) {
                                    ASSERT_EQ(glyph.Ink(gx, gy), ours >= 128);
                                }
                            }
                }
                FT_Done_Face(face);
            }
}

TEST_F(CoverageGlyphTest, CharactersTheFaceLacksComeFromAnotherFont) {
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPixelSize(16);
    CoverageGlyphRenderer renderer(chosen, Hinting::Light);
    const InkGlyph cjk = renderer.Render(U'\u4e2d');
    EXPECT_GT(cjk.width, 8);
    EXPECT_GT(cjk.height, 8);
    EXPECT_EQ(renderer.Render(U' ').width, 0); // a space has no coverage
    EXPECT_GT(renderer.Render(U' ').xAdvance, 0);
}

// A line whose size follows the text holds every glyph whole, however the grey advances
// add up against the 1-bit drawing's: its ink is the sum of its glyphs' ink.
TEST_F(CoverageGlyphTest, ALineSizedByItsTextKeepsItsLastGlyphWhole) {
    for (const int px : {10, 12, 16}) {
        SCOPED_TRACE(px);
        RenderSettings settings;
        settings.font = QFont(QStringLiteral("DejaVu Sans"));
        settings.font.setPixelSize(px);
        const QString text = QStringLiteral("Hamburg 13 Wege");
        WorkPicture line;
        RenderGreyText(text, settings, Hinting::Light, 8, line);
        const std::vector<uint8_t> levels = ExportLevels(line, 8);
        long glyphsInk = 0;
        for (const QChar c : text) {
            WorkPicture one;
            RenderGreyText(QString(c), settings, Hinting::Light, 8, one);
            const std::vector<uint8_t> alone = ExportLevels(one, 8);
            glyphsInk += std::accumulate(alone.begin(), alone.end(), 0L);
        }
        EXPECT_EQ(std::accumulate(levels.begin(), levels.end(), 0L), glyphsInk);
    }
}

} // namespace
