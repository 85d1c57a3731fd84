// Tile modes: plane layout per tile mode, caching, refused modes, reads kept inside the picture.
#include <bitweave/Matrix.h>
#include <gtest/gtest.h>

#include "reference_engine.h"

namespace {

// Copies the tile result, using its reported size.
Bytes Tiles(const Matrix &m) {
    return Bytes(m.GetGrayBuffPoint(), m.GetGrayBuffPoint() + m.GetGrayBuffSize());
}

// An 8x8 picture with only its top-left pixel inked.
const Bytes kCorner = {0x80, 0, 0, 0, 0, 0, 0, 0};

TEST(MatrixTileModes, PaintTheInkInTheModesColour) {
    // Planes follow the colour each mode paints: modes 1 to 3 paint that number, 4 and 26 paint 0,
    // and the other four-plane modes paint mode minus 10. Two-plane tiles put colour bit p in
    // plane p, and four-plane tiles put bit 3 - p in plane p. For example, mode 13 is colour 3,
    // bits 0 and 1, so the pixel lands in planes 3 and 2, at bytes 24 and 16.
    struct {
        uint8_t mode;
        size_t size;
        std::vector<size_t> setBytes; // bytes equal to 0x80, all others 0
    } const cases[] = {
        {1, 16, {0}},  {2, 16, {8}}, {3, 16, {0, 8}},          {4, 16, {}},        {11, 32, {24}},
        {18, 32, {0}}, {26, 32, {}}, {25, 32, {0, 8, 16, 24}}, {13, 32, {16, 24}},
    };
    for (const auto &c : cases) {
        Matrix m(kCorner.data(), 8, 8, 8);
        ASSERT_TRUE(m.DoGrayMode(c.mode)) << int(c.mode);
        Bytes expected(c.size, 0);
        for (size_t i : c.setBytes)
            expected[i] = 0x80;
        EXPECT_EQ(Tiles(m), expected) << "tile mode " << int(c.mode);
    }
}

TEST(MatrixTileModes, RefuseOtherModesAndKeepTheHeldResult) {
    Matrix m(kCorner.data(), 8, 8, 8);
    ASSERT_TRUE(m.DoGrayMode(1));
    // Each of these modes is refused, and the 16-byte result of mode 1 stays as it was.
    for (uint8_t mode : {0, 5, 10, 27, 255})
        EXPECT_FALSE(m.DoGrayMode(mode)) << int(mode);
    EXPECT_EQ(Tiles(m)[0], 0x80);
    EXPECT_EQ(m.GetGrayBuffSize(), 16u);
}

TEST(MatrixTileModes, PaddingBitsCountAsTheyStand) {
    // 12 x 8: two tiles; the right tile's pixels 4 to 7 are the padding bits.
    Bytes picture(16, 0);
    picture[1] = 0x0F; // row 0, pixels 12 to 15: padding only
    Matrix m(picture.data(), 16, 12, 8);
    ASSERT_TRUE(m.DoGrayMode(1));
    EXPECT_EQ(m.GetGrayBuffSize(), 32u);
    // Plane 0 of the right tile starts at byte 16 and shows the padding bits 0x0F as ink.
    EXPECT_EQ(Tiles(m)[16], 0x0F);
    ASSERT_TRUE(m.DoGrayMode(11));
    // Four-plane mode 11 doubles this to 64 bytes for the two tiles.
    EXPECT_EQ(m.GetGrayBuffSize(), 64u);
}

TEST(MatrixTileModes, CachesAndReusesTheBufferOfTheSameSize) {
    Matrix m(kCorner.data(), 8, 8, 8);
    ASSERT_TRUE(m.DoGrayMode(2));
    const uint8_t *first = m.GetGrayBuffPoint();
    // Asking for the same mode again reuses the buffer.
    ASSERT_TRUE(m.DoGrayMode(2));
    EXPECT_EQ(m.GetGrayBuffPoint(), first);
    // Mode 3 has the same 16-byte size, so the buffer is refilled in place.
    ASSERT_TRUE(m.DoGrayMode(3));
    EXPECT_EQ(m.GetGrayBuffPoint(), first); // rebuilt in place
    EXPECT_EQ(Tiles(m)[0], 0x80);
    // Mode 12 has four planes, so each tile grows to 32 bytes.
    ASSERT_TRUE(m.DoGrayMode(12));
    EXPECT_EQ(m.GetGrayBuffSize(), 32u);
    EXPECT_EQ(Tiles(m)[16], 0x80); // colour 2: plane of colour bit 1
}

TEST(MatrixTileModes, RowsBelowTheHeightAreBlank) {
    // 9 x 3 picture held in an exact-size buffer: the reader must stay inside it.
    const Bytes picture = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Matrix m(picture.data(), 6, 9, 3);
    ASSERT_TRUE(m.DoGrayMode(1));
    const Bytes tiles = Tiles(m);
    ASSERT_EQ(tiles.size(), 32u);
    // The first tile's plane 0 holds rows 0 to 2 from the picture with rows 3 to 7 blank, and
    // bytes 16 to 23 show the same for the second tile.
    EXPECT_EQ(Bytes(tiles.begin(), tiles.begin() + 8), (Bytes{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(tiles.begin() + 16, tiles.begin() + 24),
              (Bytes{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));

    // Asked directly for more bands and columns than the picture has.
    Bytes staged(3 * 4 * 8, 0xEE);
    // Asks for 3 bands by 4 columns of 8 bytes each; every byte outside the picture must be
    // overwritten with 0, not left as 0xEE.
    m.TDataInGMode(3, 4, staged.data());
    for (size_t i = 0; i < staged.size(); ++i) {
        const size_t tile = i / 8, row = i % 8;
        // Only band 0, columns 0 and 1, and rows 0 to 2 fall inside the 9x3 picture.
        const bool inside = tile / 4 == 0 && tile % 4 < 2 && row < 3;
        EXPECT_EQ(staged[i], inside ? 0xFF : 0x00) << i;
    }
}

TEST(MatrixTileModes, RowWritersFollowTheirTables) {
    // TrsGrayData0 writes one row into two planes at offsets 0 and 8, and TrsGrayData1 into four
    // planes 8 apart; the cases show which of the two passed values each plane receives per mode,
    // and that modes outside their tables, such as 0, 9, 10 and 40, write zeros.
    struct {
        uint8_t mode;
        Bytes expected; // p[0], p[8] (two planes) or p[0], p[8], p[16], p[24]
    } const twoPlanes[] = {{0, {0, 0}},     {1, {0xB, 0xA}}, {2, {0xA, 0xB}},
                           {3, {0xB, 0xB}}, {4, {0xA, 0xA}}, {9, {0, 0}}},
            fourPlanes[] = {{10, {0, 0, 0, 0}},
                            {11, {0xA, 0xA, 0xA, 0xB}},
                            {22, {0xB, 0xB, 0xA, 0xA}},
                            {26, {0xA, 0xA, 0xA, 0xA}},
                            {40, {0, 0, 0, 0}}};
    for (const auto &c : twoPlanes) {
        // The 0x77 fill shows that every checked byte was actually written.
        Bytes row(16, 0x77);
        Matrix::TrsGrayData0(row.data(), c.mode, 0xA, 0xB);
        EXPECT_EQ((Bytes{row[0], row[8]}), c.expected) << int(c.mode);
    }
    for (const auto &c : fourPlanes) {
        Bytes row(32, 0x77);
        Matrix::TrsGrayData1(row.data(), c.mode, 0xA, 0xB);
        EXPECT_EQ((Bytes{row[0], row[8], row[16], row[24]}), c.expected) << int(c.mode);
    }
}

TEST(MatrixTileModes, ZeroWidePictureOfAnyHeightHasNoTiles) {
    // Accepted (it needs 0 bytes); the walks must not visit its 2^29 empty bands.
    Matrix m(nullptr, 0, 0, 0xFFFFFFF0u);
    ASSERT_TRUE(m.DoGrayMode(11));
    EXPECT_EQ(m.GetGrayBuffSize(), 0u);
    ASSERT_TRUE(m.DoColorMode(16));
    EXPECT_EQ(m.GetColorBuffSize(), 0u);
    EXPECT_EQ(m.GetOutBmpHeight(), 0xFFFFFFF0u);
}

// Tiles by the rule, one source byte at a time: rows below the height are blank.
Bytes ReferenceTiles(const Bytes &picture, uint32_t width, uint32_t height, uint8_t mode) {
    // Two planes for modes up to 4, four for all others.
    const unsigned planes = mode <= 4 ? 2 : 4;
    // For example, mode 17 is colour 7, so in a four-plane tile bits 2, 1 and 0 fill planes 1, 2
    // and 3, while plane 0 stays blank.
    const unsigned colour = mode <= 3 ? mode : mode == 4 || mode == 26 ? 0 : mode - 10u;
    const size_t rowBytes = (width + 7) / 8, bands = (height + 7) / 8;
    Bytes out;
    for (size_t band = 0; band < bands; ++band) {
        for (size_t column = 0; column < rowBytes; ++column) {
            Bytes tile(planes * 8, 0);
            for (size_t r = 0; r < 8; ++r) {
                const size_t row = band * 8 + r;
                // Rows past the height read as 0, so the picture is never indexed past its end.
                const uint8_t source = row < height ? picture[row * rowBytes + column] : 0;
                for (unsigned p = 0; p < planes; ++p) {
                    // Four-plane tiles put the highest colour bit in the first plane.
                    const unsigned bit = planes == 2 ? p : 3 - p;
                    tile[p * 8 + r] = (colour >> bit) & 1 ? source : 0;
                }
            }
            out.insert(out.end(), tile.begin(), tile.end());
        }
    }
    return out;
}

TEST(MatrixTileModes, MatchTheRuleOverRandomSizes) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<uint32_t> side(0, 40);
    for (int i = 0; i < 200; ++i) {
        const uint32_t width = side(rng), height = side(rng);
        const Bytes picture = RandomBytes(rng, size_t{(width + 7) / 8} * height);
        // Every two-plane mode, plus four-plane modes from both ends and the middle of their
        // range.
        for (uint8_t mode : {1, 2, 3, 4, 11, 17, 25, 26}) {
            Matrix m(picture.data(), static_cast<uint32_t>(picture.size()), width, height);
            ASSERT_TRUE(m.DoGrayMode(mode));
            ASSERT_EQ(Tiles(m), ReferenceTiles(picture, width, height, mode))
                << width << "x" << height << " tile mode " << int(mode);
        }
    }
}

TEST(MatrixTileModes, FailOnARefusedPicture) {
    // 7 bytes are declared for an 8x8 picture that needs 8, so it is refused and no tiles are
    // made.
    Matrix m(kCorner.data(), 7, 8, 8);
    EXPECT_FALSE(m.DoGrayMode(1));
    EXPECT_EQ(m.GetGrayBuffPoint(), nullptr);
}

} // namespace
