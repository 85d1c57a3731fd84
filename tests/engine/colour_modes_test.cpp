// Colour modes: palette order, background move, plane layout, caching and the pixels outside the
// picture.
#include <bitweave/Matrix.h>
#include <gtest/gtest.h>

#include <string>

#include "reference_engine.h"

namespace {

// Copies GetColorBuffSize bytes from the engine's colour buffer so the tiles can be compared by
// value. For 4 colours each 8x8 tile is 16 bytes (two planes of 8 rows); for 16 colours it is 32
// bytes.
Bytes TileData(const Matrix &m) {
    return Bytes(m.GetColorBuffPoint(), m.GetColorBuffPoint() + m.GetColorBuffSize());
}
// Copies the palette: 4 or 16 NES colour numbers, one per slot.
Bytes Palette(const Matrix &m) {
    return Bytes(m.GetPalletBuffPoint(), m.GetPalletBuffPoint() + m.GetPalletBuffSize());
}

// An indexed picture of `width` x 8 whose columns take the given pixel values.
Bytes Columns(const Bytes &columnValues) {
    // The picture's width is columnValues.size(). For example, eight values give 8 x 8 = 64 bytes,
    // with every row identical.
    Bytes picture;
    for (int row = 0; row < 8; ++row)
        picture.insert(picture.end(), columnValues.begin(), columnValues.end());
    return picture;
}

Bytes Repeat(uint8_t value, size_t n) {
    return Bytes(n, value);
}

Bytes Join(const Bytes &a, const Bytes &b) {
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// The call with no argument is the 4-colour mode here; its tiles are 16 bytes, as
// SwitchingTheColourCountRecomputes checks. Any other count goes to the 16-colour call.
bool RunMode(Matrix &m, int colours) {
    return colours == 4 ? m.DoColorMode() : m.DoColorMode(16);
}

// picture is row-major with one pixel value per byte and must hold width * 8 bytes. tiles lists
// the tiles left to right.
struct ColourCase {
    const char *name;
    uint32_t width;
    Bytes picture; // 8 rows
    int colours;
    Bytes tiles;
    Bytes palette;
};

class ColourExamples : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourExamples, GiveTheDocumentedTilesAndPalette) {
    const ColourCase &c = GetParam();
    Matrix m(c.picture.data(), static_cast<uint32_t>(c.picture.size()), c.width, 8);
    ASSERT_TRUE(RunMode(m, c.colours));
    EXPECT_EQ(TileData(m), c.tiles);
    EXPECT_EQ(Palette(m), c.palette);
    // The output width is rounded up to whole tiles: width 8 stays 8, and width 10 would become
    // 16.
    EXPECT_EQ(m.GetOutBmpWidth(), (c.width + 7) / 8 * 8);
    EXPECT_EQ(m.GetOutBmpHeight(), 8u);
}

// Pixel value 0 maps to NES 0x0E and value 7 to 0x20. The left half is therefore the background,
// and the right half is the background in kRightBackground.
const Bytes kLeftBackground = Columns({0, 0, 0, 0, 7, 7, 7, 7});
const Bytes kRightBackground = Columns({7, 7, 7, 7, 0, 0, 0, 0});

INSTANTIATE_TEST_SUITE_P(
    Matrix, ColourExamples,
    testing::Values(
        ColourCase{
            "SingleColourMovesToSlotZero", 8, Bytes(64, 0), 4, Bytes(16, 0), {0x0E, 0, 0, 0}},
        ColourCase{"LeftBackground4",
                   8,
                   kLeftBackground,
                   4,
                   Join(Repeat(0, 8), Repeat(0x0F, 8)),
                   {0x0E, 0x00, 0x20, 0x00}},
        ColourCase{"LeftBackground16", 8, kLeftBackground, 16, Join(Repeat(0x0F, 8), Repeat(0, 24)),
                   Join({0x0E, 0x20}, Repeat(0, 14))},
        ColourCase{"RightBackground4",
                   8,
                   kRightBackground,
                   4,
                   Join(Repeat(0xF0, 8), Repeat(0xF0, 8)),
                   {0x0E, 0x00, 0x00, 0x20}},
        ColourCase{"ValuesSharingANesColourShareASlot", 8, Columns({0, 1, 10, 11, 0, 1, 10, 11}),
                   16, Bytes(32, 0), Join({0x0E}, Repeat(0, 15))},
        // Right tile's colour (value 2, NES 0x2B) takes the slot after the left tile's.
        ColourCase{"SecondTileTakesTheNextSlot", 16,
                   Columns({0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2}), 16,
                   Join(Repeat(0, 32), Join(Repeat(0xFF, 8), Repeat(0, 24))),
                   Join({0x0E, 0x2B}, Repeat(0, 14))}),
    [](const testing::TestParamInfo<ColourCase> &info) { return info.param.name; });

// With no pixels no tile is made. In 16-colour mode slot 0 starts as 0xFF and keeps that value
// because no colour ever takes it.
TEST(MatrixColourModes, EmptyPictureGivesOnlyThePalette) {
    Matrix m(nullptr, 0, 0, 8);
    ASSERT_TRUE(m.DoColorMode(16));
    EXPECT_EQ(m.GetColorBuffSize(), 0u);
    EXPECT_EQ(Palette(m), Join({0xFF}, Repeat(0, 15)));
}

// Checks that a repeated call with the same count reuses the held buffer, that a change of count
// rebuilds it, and that returning to 4 colours gives the same tiles and palette as the first run.
TEST(MatrixColourModes, SwitchingTheColourCountRecomputes) {
    Matrix m(kLeftBackground.data(), 64, 8, 8);
    ASSERT_TRUE(m.DoColorMode());
    const Bytes four = TileData(m);
    const uint8_t *held = m.GetColorBuffPoint();
    ASSERT_TRUE(m.DoColorMode());
    EXPECT_EQ(m.GetColorBuffPoint(), held); // cached
    ASSERT_TRUE(m.DoColorMode(16));
    EXPECT_EQ(m.GetColorBuffSize(), 32u);
    ASSERT_TRUE(m.DoColorMode());
    EXPECT_EQ(m.GetColorBuffSize(), 16u);
    EXPECT_EQ(TileData(m), four);
    EXPECT_EQ(Palette(m), (Bytes{0x0E, 0x00, 0x20, 0x00}));
}

// An 8x8 picture needs 64 bytes, and only 63 are declared, so the colour mode produces nothing and
// sets error info 1.
TEST(MatrixColourModes, ShortPictureIsRefused) {
    const Bytes picture(63, 0);
    Matrix m(picture.data(), 63, 8, 8);
    EXPECT_FALSE(m.DoColorMode());
    EXPECT_EQ(m.GetErrorInfo(), 1);
    EXPECT_EQ(m.GetColorBuffPoint(), nullptr);
    EXPECT_FALSE(m.CreativeOutData()); // bit 0 stops the packed producers too
}

// The 3x2 picture sits in one 8x8 tile. Pixels outside it count as value 0, so NES 0x0E. In
// 16-colour mode the picture's 0x20 is met first and takes slot 0, and 0x0E takes slot 1. Rows 0
// and 1 are then 0,0,0,1,1,1,1,1 = 0x1F in plane 0, and rows 2–7 are all 1 = 0xFF. The background
// is not moved to slot 0 in this mode.
TEST(MatrixColourModes, GridOutsideThePictureIsBackground) {
    // 3 x 2 of pixel value 7 (NES 0x20) in an exact-size buffer.
    const Bytes picture(6, 7);
    Matrix m(picture.data(), 6, 3, 2);
    ASSERT_TRUE(m.DoColorMode(16));
    Bytes tiles(32, 0);
    tiles[0] = tiles[1] = 0x1F; // colour 1 (the background) everywhere else
    for (size_t r = 2; r < 8; ++r)
        tiles[r] = 0xFF;
    EXPECT_EQ(TileData(m), tiles);
    EXPECT_EQ(Palette(m), Join({0x20, 0x0E}, Repeat(0, 14)));
}

// In 4-colour mode the slots fill downward from 3. Once all four are taken, each further colour
// reuses the last slot filled, slot 0. No slot holds 0x0E, so the background swap is skipped and
// the palette stays as filled.
TEST(MatrixColourModes, ColoursBeyondThePaletteTakeTheLastSlot) {
    // Values 2, 3, 4, 5, 6 (five NES colours) in the first row, then background.
    Bytes picture(64, 0);
    for (int i = 0; i < 5; ++i)
        picture[i] = static_cast<uint8_t>(2 + i);
    Matrix m(picture.data(), 64, 8, 8);
    ASSERT_TRUE(m.DoColorMode());
    // Slots 3, 2, 1, 0 go to 0x2B, 0x28, 0x01, 0x16; 0x1B and the background share slot 0.
    EXPECT_EQ(Palette(m), (Bytes{0x16, 0x01, 0x28, 0x2B}));
    EXPECT_EQ(TileData(m)[0], 0xA0); // colour bit 0 of 3, 2, 1, 0, 0, 0, 0, 0
    EXPECT_EQ(TileData(m)[8], 0xC0);
}

// The colour modes by the rule, one pixel at a time, with a linear palette
// search and the background fix done pixel by pixel.
struct ColourResult {
    Bytes tiles, palette;
};

// Walks the tiles band by band (8 rows) and, within a band, left to right, so the slot order
// depends on the first pixel of each new colour in that scan. Pixels past the picture's edge read
// as value 0. Values missing from the entries table map to 0, but the random pictures use only
// listed values.
ColourResult ReferenceColours(const Bytes &picture, uint32_t width, uint32_t height,
                              unsigned colours) {
    // The documented map entries of the pixel values the pictures use.
    uint8_t nesOf[256] = {};
    const std::pair<uint8_t, uint8_t> entries[] = {{0, 0x0E}, {1, 0x0E}, {10, 0x0E},  {11, 0x0E},
                                                   {7, 0x20}, {2, 0x2B}, {3, 0x28},   {4, 0x01},
                                                   {5, 0x16}, {6, 0x1B}, {200, 0x21}, {255, 0x30}};
    for (const auto &[value, nes] : entries)
        nesOf[value] = nes;
    ColourResult r;
    // A palette shared by every tile. In 16-colour mode slot 0 starts as 0xFF until the first
    // colour overwrites it.
    r.palette.assign(colours, 0);
    if (colours == 16)
        r.palette[0] = 0xFF;
    std::vector<unsigned> taken; // slots in the order they were filled
    const unsigned planes = colours == 4 ? 2 : 4;
    const size_t bands = (height + 7) / 8, across = (width + 7) / 8;
    for (size_t band = 0; band < bands; ++band)
        for (size_t column = 0; column < across; ++column) {
            Bytes tile(planes * 8, 0);
            for (size_t row = 0; row < 8; ++row)
                for (size_t i = 0; i < 8; ++i) {
                    const size_t x = column * 8 + i, y = band * 8 + row;
                    const uint8_t value = x < width && y < height ? picture[y * width + x] : 0;
                    const uint8_t nes = nesOf[value];
                    // ~0u marks "no slot yet". The colour of each filled slot is unique, so the
                    // search finds at most one match.
                    unsigned number = ~0u;
                    for (unsigned slot : taken)
                        if (r.palette[slot] == nes)
                            number = slot;
                    if (number == ~0u && taken.size() < colours) {
                        // In 4-colour mode new colours fill slots 3, 2, 1, 0; in 16-colour mode
                        // they fill slots 0, 1, 2 and upward. Once every slot is taken, a new
                        // colour reuses the most recently filled slot.
                        number = colours == 4 ? 3 - unsigned(taken.size()) : unsigned(taken.size());
                        taken.push_back(number);
                        r.palette[number] = nes;
                    } else if (number == ~0u) {
                        number = taken.back();
                    }
                    // Bit p of the slot number goes into plane p, at byte p*8+row. Pixel i is bit
                    // 0x80 >> i, so the leftmost pixel is the most significant bit.
                    for (unsigned p = 0; p < planes; ++p)
                        if ((number >> p) & 1)
                            tile[p * 8 + row] |= static_cast<uint8_t>(0x80 >> i);
                }
            r.tiles.insert(r.tiles.end(), tile.begin(), tile.end());
        }
    // The background fix, for 4 colours only. If 0x0E sits in slot s with 0 < s < 4, the palette
    // entries 0 and s are swapped and, in every 16-byte tile, pixel numbers 0 and s trade places.
    // For example, with s = 3 an all-background tile of 0xFF planes becomes all zero.
    if (colours == 4) {
        unsigned s = 0;
        while (s < 4 && r.palette[s] != 0x0E)
            ++s;
        if (s != 0 && s != 4) {
            std::swap(r.palette[0], r.palette[s]);
            for (size_t t = 0; t < r.tiles.size() / 16; ++t)
                for (size_t row = 0; row < 8; ++row)
                    for (unsigned bit = 0; bit < 8; ++bit) {
                        uint8_t &low = r.tiles[t * 16 + row], &high = r.tiles[t * 16 + 8 + row];
                        const uint8_t mask = static_cast<uint8_t>(0x80 >> bit);
                        unsigned number = (low & mask ? 1 : 0) | (high & mask ? 2 : 0);
                        // Swaps only 0 and s; the other numbers keep their slots.
                        number = number == 0 ? s : number == s ? 0 : number;
                        low = static_cast<uint8_t>((low & ~mask) | (number & 1 ? mask : 0));
                        high = static_cast<uint8_t>((high & ~mask) | (number & 2 ? mask : 0));
                    }
        }
    }
    return r;
}

TEST(MatrixColourModes, MatchTheRuleOverRandomPictures) {
    // A fixed seed keeps every run identical. Sides of 0 to 30 include empty pictures and pictures
    // narrower or shorter than one tile.
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint32_t> side(0, 30);
    // Few distinct colours mostly; values 0, 1, 10, 11 share the background.
    const uint8_t values[] = {0, 1, 10, 11, 7, 2, 3, 4, 5, 6, 200, 255};
    for (int i = 0; i < 300; ++i) {
        const uint32_t width = side(rng), height = side(rng);
        // The upper index runs from 3 to 11. At 3 only the four background values are drawn.
        // Higher indices add more NES colours, up to nine distinct ones, which overflows the four
        // slots of the 4-colour mode.
        std::uniform_int_distribution<size_t> pick(0, 3 + i % 9);
        Bytes picture(size_t{width} * height);
        for (uint8_t &v : picture)
            v = values[pick(rng)];
        for (unsigned colours : {4u, 16u}) {
            Matrix m(picture.data(), static_cast<uint32_t>(picture.size()), width, height);
            ASSERT_TRUE(colours == 4 ? m.DoColorMode() : m.DoColorMode(16));
            const ColourResult expected = ReferenceColours(picture, width, height, colours);
            ASSERT_EQ(TileData(m), expected.tiles) << width << "x" << height << " " << colours;
            ASSERT_EQ(Palette(m), expected.palette) << width << "x" << height << " " << colours;
        }
    }
}

// Every entry of the NES colour map, sixteen pixel values per row; a wrong entry
// is a wrong colour on the console.
TEST(MatrixColourModes, EveryPixelValueMapsToItsNesColour) {
    const char *const rows[16] = {
        "0E 0E 2B 28 01 16 1B 20 10 31 0E 0E 06 16 26 36",
        "0B 0B 0B 0D 05 15 25 25 0A 0A 2A 3A 15 15 25 25",
        "2A 2A 2A 2A 29 35 35 35 2A 2A 2A 2A 3A 35 35 35",
        "3A 3A 3A 3A 3A 3A 35 35 3A 3A 3A 3A 3A 3A 35 35",
        "0E 0E 1E 1E 2E 2E 3E 3E 0E 0E 1E 1E 2E 2E 3E 3E",
        "0E 0E 1E 1E 2E 2E 3E 3E 0E 0E 1E 1E 2E 2E 3E 3E",
        // Rows of one colour throughout.
        "29",
        "39",
        "21",
        "21",
        "1D",
        "28",
        "21",
        "21",
        "11",
        "1D 1D 1D 1D 1D 1D 30 1D 1D 36 3A 38 21 15 3C 30",
    };
    for (unsigned value = 0; value < 256; ++value) {
        const std::string row = rows[value / 16];
        // A row string of two characters means all sixteen values share one entry. Otherwise each
        // entry takes three characters (two hex digits and a space), so value 18 reads from offset
        // 6 of row 1.
        const size_t at = row.size() == 2 ? 0 : value % 16 * 3;
        const auto nes = static_cast<uint8_t>(std::stoul(row.substr(at, 2), nullptr, 16));
        // An 8x8 picture of a single value gives that value's colour slot 0 in 16-colour mode, so
        // palette[0] shows the map entry directly.
        const Bytes picture(64, static_cast<uint8_t>(value));
        Matrix m(picture.data(), 64, 8, 8);
        ASSERT_TRUE(m.DoColorMode(16));
        EXPECT_EQ(Palette(m), Join({nes}, Repeat(0, 15))) << "pixel value " << value;
    }
}

// Needs no picture, because a default-constructed Matrix is enough. Where several pixel values
// share an NES colour, such as 0, 1, 10 and 11 for 0x0E, the smallest value is expected.
TEST(MatrixColourModes, SearchColorIndexFindsTheSmallestValue) {
    const Matrix m;
    struct {
        uint8_t nes, value;
    } const cases[] = {{0x20, 7}, {0x0E, 0}, {0x3F, 0}, {0x21, 128}, {0x30, 246}};
    for (const auto &c : cases)
        EXPECT_EQ(m.SearchColorIndex(c.nes), c.value) << int(c.nes);
}

// After a 16-colour run, ModifyColorMode must leave both the tiles and the palette byte for byte
// as they were.
TEST(MatrixColourModes, ModifyColorModeLeavesASixteenColourResult) {
    Matrix m(kRightBackground.data(), 64, 8, 8);
    ASSERT_TRUE(m.DoColorMode(16));
    const Bytes tiles = TileData(m), palette = Palette(m);
    m.ModifyColorMode();
    EXPECT_EQ(TileData(m), tiles);
    EXPECT_EQ(Palette(m), palette);
}

} // namespace
