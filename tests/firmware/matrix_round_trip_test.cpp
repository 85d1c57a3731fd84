// The decoder against the engine's own encoder: whatever Matrix::Compress
// writes, the firmware decodes back to the engine's plain bytes, and BIN
// libraries built the way the batch builds them are found record by record.
#include "reference_codec.h"
#include "runeplot_font.h"

#include <bitweave/Matrix.h>

#include <gtest/gtest.h>

namespace {

// A glyph-like picture: blank and inked rectangles over random noise, so
// long runs of 00 and FF meet literals.
Bytes randomPicture(std::mt19937 &rng, uint32_t width, uint32_t height) {
    // Each row is rounded up to whole bytes, so width 9 or 13 gives 2 bytes per row and width 1000
    // gives 125; the unused low-order pixels of the last byte are padding.
    const uint32_t rowBytes = (width + 7) / 8;
    // The product is taken in size_t so that large pictures such as 125 x 1000 are sized without
    // 32-bit arithmetic.
    Bytes picture(static_cast<size_t>(rowBytes) * height);
    std::uniform_int_distribution<int> byte(0, 255);
    for (uint8_t &b : picture)
        b = static_cast<uint8_t>(byte(rng));
    std::uniform_int_distribution<uint32_t> row(0, height - 1), column(0, rowBytes - 1);
    for (int block = 0; block < 6; ++block) {
        // The six blocks alternate between blank and inked, three of each, and later blocks
        // overwrite the earlier ones where they overlap.
        const uint8_t fill = block % 2 ? 0xFF : 0x00;
        const uint32_t top = row(rng), left = column(rng);
        // Each extent is 1 to height rows (or 1 to rowBytes bytes), clipped to the picture: top
        // 150 with extent 20 in 160 rows gives bottom 160.
        const uint32_t bottom = std::min(height, top + row(rng) + 1);
        const uint32_t right = std::min(rowBytes, left + column(rng) + 1);
        for (uint32_t y = top; y < bottom; ++y)
            for (uint32_t x = left; x < right; ++x)
                picture[static_cast<size_t>(y) * rowBytes + x] = fill;
    }
    return picture;
}

// The engine's plain output is kept as the reference instead of the input picture, because scan
// mode 1 lays the bytes out differently (8 x 9 gives 16 bytes there against 9 in scan mode 0).
struct Encoded {
    Bytes plain;
    Bytes packed;
};

Encoded encodeWithMatrix(const Bytes &picture, uint32_t width, uint32_t height, uint8_t scanMode,
                         uint8_t bitOrder) {
    Matrix matrix(picture.data(), static_cast<uint32_t>(picture.size()), width, height);
    // The last two arguments are passed as 0 and null in every call here.
    matrix.SetOperation(scanMode, bitOrder, 0, nullptr);
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    EXPECT_TRUE(matrix.CreativeOutData());
    EXPECT_TRUE(matrix.Compress());
    Encoded e;
    // Both buffers are copied into vectors before the Matrix is destroyed on return.
    e.plain.assign(matrix.GetBuffPoint(), matrix.GetBuffPoint() + matrix.GetBuffSize());
    e.packed.assign(matrix.GetCompressBuffPoint(),
                    matrix.GetCompressBuffPoint() + matrix.GetCompressBuffSize());
    return e;
}

TEST(MatrixRoundTrip, RandomPicturesInEveryScanModeAndBitOrder) {
    std::mt19937 rng(2026);
    // Byte-aligned and padded widths, a single-row picture and a large one that holds long runs.
    const uint32_t sizes[][2] = {{16, 16}, {9, 10}, {240, 160}, {13, 1}, {1000, 1000}};
    for (const auto &size : sizes) {
        const Bytes picture = randomPicture(rng, size[0], size[1]);
        // Each picture is encoded four times, once for each pair of scan mode and bit order.
        for (uint8_t scanMode : {0, 1}) {
            for (uint8_t bitOrder : {0, 1}) {
                const Encoded e = encodeWithMatrix(picture, size[0], size[1], scanMode, bitOrder);
                Bytes decoded(e.plain.size());
                // The length is checked first so that a short decode stops before the byte
                // comparison.
                ASSERT_EQ(runeplot_font_decode(e.packed.data(), e.packed.size(), decoded.data(),
                                               decoded.size()),
                          static_cast<int32_t>(e.plain.size()));
                EXPECT_EQ(decoded, e.plain) << size[0] << " x " << size[1] << " scan "
                                            << int(scanMode) << " order " << int(bitOrder);
            }
        }
    }
}

// Blank and full pictures give single runs of 255, 256, 65535, 65536 and
// 200000 bytes, the lengths around the token limits.
TEST(MatrixRoundTrip, LongRunsSplitIntoTokens) {
    // 255 is the longest one-byte length, 256 needs the three-byte form, 65535 is the longest
    // single token, and 200000 splits into three full tokens plus 3395 bytes.
    for (uint32_t bytes : {255u, 256u, 65535u, 65536u, 200000u}) {
        for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
            const Bytes picture(bytes, fill);
            // Width 8 is one byte per row, so a height of `bytes` makes the picture exactly
            // `bytes` long.
            const Encoded e = encodeWithMatrix(picture, 8, bytes, 0, 0);
            // With scan mode 0 and bit order 0 the plain output equals the picture, so each case
            // really is one unbroken run.
            ASSERT_EQ(e.plain, picture);
            EXPECT_EQ(runeplot_font_decoded_size(e.packed.data(), e.packed.size()),
                      static_cast<int32_t>(bytes));
            Bytes decoded(bytes);
            ASSERT_EQ(runeplot_font_decode(e.packed.data(), e.packed.size(), decoded.data(), bytes),
                      static_cast<int32_t>(bytes));
            EXPECT_EQ(decoded, picture) << bytes << " bytes of " << int(fill);
        }
    }
}

// Cells of one library, encoded one by one as the batch writes BIN records.
class BinLibrary : public ::testing::TestWithParam<uint8_t> {
  protected:
    // A 12 x 12 cell is 2 bytes per row, 24 bytes per record in both scan modes.
    static constexpr uint32_t width = 12, height = 12, cells = 5;

    void SetUp() override {
        // The seed depends on the scan mode (1 or 2), so each instantiation draws different cells.
        std::mt19937 rng(GetParam() + 1);
        for (uint32_t i = 0; i < cells; ++i) {
            const Encoded e =
                encodeWithMatrix(randomPicture(rng, width, height), width, height, GetParam(), 0);
            records.push_back(e.plain);
            plainLibrary.insert(plainLibrary.end(), e.plain.begin(), e.plain.end());
            // Compressed records are concatenated without separators or an index, so record i can
            // only be found by walking the tokens before it.
            packedLibrary.insert(packedLibrary.end(), e.packed.begin(), e.packed.end());
        }
    }

    std::vector<Bytes> records;
    Bytes plainLibrary, packedLibrary;
};

TEST_P(BinLibrary, RecordSizeIsTheEngineOutputSize) {
    size_t recordSize = 0;
    ASSERT_EQ(runeplot_font_record_size(width, height, GetParam(), &recordSize), 0);
    // The size computed from the dimensions alone must match what the engine produced.
    EXPECT_EQ(recordSize, records[0].size());
}

TEST_P(BinLibrary, EveryRecordIsFoundPlainAndCompressed) {
    const size_t recordSize = records[0].size();
    for (size_t index = 0; index < cells; ++index) {
        size_t offset = 0, length = 0;
        // Plain records have a fixed size, so record i starts at i times recordSize.
        ASSERT_EQ(runeplot_font_record_offset(plainLibrary.size(), recordSize, index, &offset), 0);
        EXPECT_EQ(Bytes(plainLibrary.begin() + offset, plainLibrary.begin() + offset + recordSize),
                  records[index]);

        ASSERT_EQ(runeplot_font_compressed_record(packedLibrary.data(), packedLibrary.size(),
                                                  recordSize, index, &offset, &length),
                  0);
        Bytes decoded(recordSize);
        // Decoding only the located slice must give exactly one record.
        ASSERT_EQ(
            runeplot_font_decode(packedLibrary.data() + offset, length, decoded.data(), recordSize),
            static_cast<int32_t>(recordSize));
        EXPECT_EQ(decoded, records[index]) << "record " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(ScanModes, BinLibrary, ::testing::Values(uint8_t{0}, uint8_t{1}));

} // namespace
