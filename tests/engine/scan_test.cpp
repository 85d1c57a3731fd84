// Monochrome scans: the documented examples and the fast paths against the pixel-by-pixel rule.
#include <bitweave/Matrix.h>
#include <gtest/gtest.h>

#include "reference_engine.h"

namespace {

// Copies the whole byte result, using its reported size.
Bytes Result(const Matrix &m) {
    return Bytes(m.GetBuffPoint(), m.GetBuffPoint() + m.GetBuffSize());
}

// One documented example: the picture and its geometry, the scan mode and bit order, and the bytes
// the engine must produce.
struct ScanCase {
    const char *name;
    uint32_t width, height;
    Bytes picture;
    uint8_t scanMode, bitOrder;
    Bytes expected;
};

class ScanExamples : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanExamples, GiveTheDocumentedBytes) {
    const ScanCase &c = GetParam();
    Matrix m(c.picture.data(), static_cast<uint32_t>(c.picture.size()), c.width, c.height);
    // With text form 0 only the byte result is built.
    m.SetOperation(c.scanMode, c.bitOrder, 0, nullptr);
    ASSERT_TRUE(m.CreativeOutData());
    EXPECT_EQ(Result(m), c.expected);
}

// A 10x2 picture at two bytes per row: row 0 inks pixels 0 to 9 (0xFF, 0xC0), and row 1 inks pixel
// 0 (0x80) and pixel 9 (0x40).
const Bytes k10x2 = {0xFF, 0xC0, 0x80, 0x40};
// The same pixels with the six padding bits of row 0 set; every scan must clear them back to 0xC0.
const Bytes k10x2Padded = {0xFF, 0xFF, 0x80, 0x40};

// In the vertical cases each output byte is one column of a band, with the top row in the high
// bit: columns 0 and 9 have both rows inked (0xC0) and the others only row 0 (0x80), and reversal
// turns these into 0x03 and 0x01.
INSTANTIATE_TEST_SUITE_P(
    Matrix, ScanExamples,
    testing::Values(
        ScanCase{"Horizontal", 10, 2, k10x2, 0, 0, {0xFF, 0xC0, 0x80, 0x40}},
        ScanCase{"HorizontalReversed", 10, 2, k10x2, 0, 1, {0xFF, 0x03, 0x01, 0x02}},
        ScanCase{"HorizontalClearsPadding", 10, 2, k10x2Padded, 0, 0, {0xFF, 0xC0, 0x80, 0x40}},
        ScanCase{
            "HorizontalReversedClearsPadding", 10, 2, k10x2Padded, 0, 1, {0xFF, 0x03, 0x01, 0x02}},
        ScanCase{"BitOrderTwoAsScanned", 10, 2, k10x2, 0, 2, {0xFF, 0xC0, 0x80, 0x40}},
        ScanCase{"Vertical",
                 10,
                 2,
                 k10x2,
                 1,
                 0,
                 {0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xC0}},
        ScanCase{"VerticalReversed",
                 10,
                 2,
                 k10x2,
                 1,
                 1,
                 {0x03, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x03}},
        ScanCase{"VerticalPartialBandIsBlankBelow",
                 8,
                 9,
                 Bytes(9, 0xFF),
                 1,
                 0,
                 {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x80, 0x80,
                  0x80, 0x80, 0x80}},
        ScanCase{"WidthMultipleOfEightKeepsEveryBit", 16, 1, {0xA5, 0x5A}, 0, 0, {0xA5, 0x5A}},
        ScanCase{"ExtraDeclaredBytesAreZero", 8, 1, {0x81, 0x77, 0x66}, 0, 0, {0x81, 0, 0}},
        ScanCase{"ZeroHeightHorizontalGivesDeclaredZeros", 8, 0, {0x12, 0x34}, 0, 0, {0, 0}},
        ScanCase{"ZeroHeightVerticalGivesNothing", 8, 0, {0x12, 0x34}, 1, 0, {}},
        ScanCase{"ZeroWidthVerticalGivesNothing", 0, 5, {}, 1, 0, {}}),
    [](const testing::TestParamInfo<ScanCase> &info) { return info.param.name; });

// Random sizes from 0 to 70, plus a very wide, a very tall, a one-pixel and an empty picture, each
// scanned in all four combinations of scan mode and bit order.
TEST(MatrixScan, FastPathsMatchPixelByPixelRule) {
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<uint32_t> side(0, 70);
    std::uniform_int_distribution<uint32_t> extra(0, 5);
    std::vector<std::pair<uint32_t, uint32_t>> sizes = {{1000, 13}, {7, 1000}, {1, 1}, {0, 0}};
    for (int i = 0; i < 300; ++i)
        sizes.emplace_back(side(rng), side(rng));
    for (const auto &[width, height] : sizes) {
        // The bytes the packed picture needs; up to 5 extra declared bytes check that the result
        // keeps the declared size, with zeros past the picture.
        const size_t packed = size_t{(width + 7) / 8} * height;
        // Random padding bits too: the scans must clear them.
        Bytes picture = RandomBytes(rng, packed + extra(rng));
        for (uint8_t scanMode : {0, 1}) {
            for (uint8_t bitOrder : {0, 1}) {
                Matrix m(picture.data(), static_cast<uint32_t>(picture.size()), width, height);
                m.SetOperation(scanMode, bitOrder, 0, nullptr);
                ASSERT_TRUE(m.CreativeOutData());
                ASSERT_EQ(Result(m), ReferenceScan(picture, width, height, scanMode, bitOrder))
                    << width << "x" << height << " scan " << int(scanMode) << " order "
                    << int(bitOrder);
            }
        }
    }
}

TEST(MatrixScan, VerticalGeometryCoversWholeBands) {
    const Bytes picture(20, 0);
    // A 9x10 vertical scan covers 2 bands of 8 rows for 9 columns, so 18 bytes, and the output
    // height rounds 10 up to 16.
    Matrix m(picture.data(), 20, 9, 10);
    m.SetOperation(1, 0, 0, nullptr);
    ASSERT_TRUE(m.CreativeOutData());
    EXPECT_EQ(m.GetBuffSize(), 18u);
    EXPECT_EQ(m.GetOutBmpHeight(), 16u);
    EXPECT_EQ(m.GetOutBmpWidth(), 9u);
}

TEST(MatrixScan, DoUpsetOperationReversesOnlyForBitOrderOne) {
    Matrix m;
    // With the default bit order a byte comes back unchanged.
    EXPECT_EQ(m.DoUpsetOperation(0x12), 0x12);
    m.SetOperation(0, 1, 0, nullptr);
    // Bit order 1 mirrors the bits: 0x12 has bits 4 and 1 set, and mirrored these become bits 3
    // and 6, which is 0x48.
    EXPECT_EQ(m.DoUpsetOperation(0x12), 0x48);
    EXPECT_EQ(m.DoUpsetOperation(0x80), 0x01);
    // Bit order 3 leaves bytes unchanged, as 0 does.
    m.SetOperation(0, 3, 0, nullptr);
    EXPECT_EQ(m.DoUpsetOperation(0x12), 0x12);
}

TEST(MatrixScan, BitOrderChangeRefillsTheSameBuffer) {
    const Bytes picture = {0xF0, 0x0F};
    Matrix m(picture.data(), 2, 8, 2);
    ASSERT_TRUE(m.CreativeOutData());
    const uint8_t *first = m.GetBuffPoint();
    // Only the bit order changes, so the byte buffer is kept and rewritten in place with mirrored
    // bytes: 0xF0 becomes 0x0F.
    m.SetOperation(0, 1, 0, nullptr);
    ASSERT_TRUE(m.CreativeOutData());
    EXPECT_EQ(m.GetBuffPoint(), first);
    EXPECT_EQ(Result(m), (Bytes{0x0F, 0xF0}));
}

} // namespace
