// Locating records of BIN libraries, plain and compressed.
#include "reference_codec.h"
#include "runeplot_font.h"

#include <gtest/gtest.h>

namespace {

// One case: the cell's dimensions, scan mode and expected record size.
struct SizeCase {
    uint32_t width, height;
    uint8_t scanMode;
    size_t size;
};

TEST(RecordSize, BothScanModes) {
    // Scan mode 0 needs ceil(width / 8) x height (10 x 3 gives 2 x 3 = 6); scan mode 1 needs
    // ceil(height / 8) x width (9 x 10 gives 2 x 9 = 18, 8 x 9 gives 16); a zero dimension gives
    // 0.
    const SizeCase cases[] = {
        {16, 16, 0, 32}, {16, 16, 1, 32}, {10, 3, 0, 6}, {9, 10, 1, 18},
        {12, 12, 0, 24}, {12, 12, 1, 24}, {0, 5, 0, 0},  {5, 0, 1, 0},
        {1, 1, 0, 1},    {1, 1, 1, 1},    {8, 9, 0, 9},  {8, 9, 1, 16},
    };
    for (const SizeCase &c : cases) {
        // The preset value shows whether a call wrote the size at all.
        size_t size = 12345;
        EXPECT_EQ(runeplot_font_record_size(c.width, c.height, c.scanMode, &size), 0);
        EXPECT_EQ(size, c.size) << c.width << "x" << c.height << " scan " << int(c.scanMode);
    }
}

TEST(RecordSize, RefusesOtherScanModesAndHugeCells) {
    size_t size = 7;
    EXPECT_EQ(runeplot_font_record_size(8, 8, 2, &size), RUNEPLOT_FONT_E_ARGUMENT);
    EXPECT_EQ(runeplot_font_record_size(8, 8, 0, nullptr), RUNEPLOT_FONT_E_ARGUMENT);
    // The refused calls leave the output untouched.
    EXPECT_EQ(size, 7u);
    // ceil(2^32-1 / 8) x (2^32-1) needs 61 bits: no 32-bit wrap on any host.
    const int32_t result = runeplot_font_record_size(UINT32_MAX, UINT32_MAX, 0, &size);
    if (sizeof(size_t) >= 8) {
        EXPECT_EQ(result, 0);
        // 536870912 is 2^29, the bytes per row of a 2^32-1 wide cell; the product fits in a 64-bit
        // size_t, while a 32-bit one must report a range error.
        EXPECT_EQ(size, static_cast<size_t>(uint64_t{536870912} * UINT32_MAX));
    } else {
        EXPECT_EQ(result, RUNEPLOT_FONT_E_RANGE);
    }
}

TEST(RecordOffset, WholeRecordMustLieInsideTheLibrary) {
    size_t offset = 0;
    for (size_t index = 0; index < 3; ++index) {
        // 96 bytes hold exactly three 32-byte records.
        ASSERT_EQ(runeplot_font_record_offset(96, 32, index, &offset), 0);
        EXPECT_EQ(offset, index * 32);
    }
    offset = 555;
    EXPECT_EQ(runeplot_font_record_offset(96, 32, 3, &offset), RUNEPLOT_FONT_E_RANGE);
    // Record 2 would end at byte 96, one past a 95-byte library.
    EXPECT_EQ(runeplot_font_record_offset(95, 32, 2, &offset), RUNEPLOT_FONT_E_RANGE);
    // The index times the record size is SIZE_MAX + 1, which wraps to 0 in size_t and must not
    // pass as offset 0.
    EXPECT_EQ(runeplot_font_record_offset(SIZE_MAX, 2, SIZE_MAX / 2 + 1, &offset),
              RUNEPLOT_FONT_E_RANGE);
    EXPECT_EQ(offset, 555u);
    EXPECT_EQ(runeplot_font_record_offset(96, 32, 0, nullptr), RUNEPLOT_FONT_E_ARGUMENT);
}

class CompressedLibrary : public ::testing::Test {
  protected:
    static constexpr size_t recordSize = 32;

    void SetUp() override {
        std::mt19937 rng(5);
        for (int i = 0; i < 4; ++i) {
            // At most 24 random bytes, then zeros: every record ends in a zero run.
            Bytes record = randomFontBytes(rng, 8, 3);
            record.resize(recordSize, 0x00);
            records.push_back(record);
            // The reference encoder is used, so locating records is tested apart from the engine;
            // starts keeps where each record's tokens begin.
            const Bytes packed = referenceEncode(record);
            starts.push_back(library.size());
            library.insert(library.end(), packed.begin(), packed.end());
        }
    }

    std::vector<Bytes> records;
    std::vector<size_t> starts;
    Bytes library;
};

TEST_F(CompressedLibrary, FindsAndDecodesEveryRecord) {
    for (size_t index = 0; index < records.size(); ++index) {
        size_t offset = 0, length = 0;
        ASSERT_EQ(runeplot_font_compressed_record(library.data(), library.size(), recordSize, index,
                                                  &offset, &length),
                  0);
        EXPECT_EQ(offset, starts[index]);
        Bytes decoded(recordSize);
        ASSERT_EQ(runeplot_font_decode(library.data() + offset, length, decoded.data(), recordSize),
                  static_cast<int32_t>(recordSize));
        EXPECT_EQ(decoded, records[index]) << "record " << index;
    }
}

TEST_F(CompressedLibrary, ReportsWhatIsWrong) {
    // The preset 77s show whether a failing call writes the outputs.
    size_t offset = 77, length = 77;
    const auto find = [&](const Bytes &lib, size_t size, size_t index) {
        return runeplot_font_compressed_record(lib.data(), lib.size(), size, index, &offset,
                                               &length);
    };
    // Index 4 asks for a fifth record of a four-record library.
    EXPECT_EQ(find(library, recordSize, 4), RUNEPLOT_FONT_E_RANGE);
    // The last record ends in a zero run token: cut, its length is missing.
    const Bytes cut(library.begin(), library.end() - 1);
    EXPECT_EQ(find(cut, recordSize, 3), RUNEPLOT_FONT_E_TRUNCATED);
    // A record size one short cuts the first record's closing run in two.
    EXPECT_EQ(find(library, recordSize - 1, 1), RUNEPLOT_FONT_E_BOUNDARY);
    // A literal 0x41 and then a run token of 0x00 with no length byte.
    EXPECT_EQ(find(Bytes{0x41, 0x00}, 2, 0), RUNEPLOT_FONT_E_TRUNCATED);
    EXPECT_EQ(offset, 77u);
    EXPECT_EQ(length, 77u);
    EXPECT_EQ(runeplot_font_compressed_record(nullptr, 4, recordSize, 0, &offset, &length),
              RUNEPLOT_FONT_E_ARGUMENT);
    EXPECT_EQ(find(cut, recordSize, 2), 0); // records before the damage are still found
    EXPECT_EQ(offset, starts[2]);
    // With record size 0 every record is empty and is found at offset 0 with length 0, whatever
    // the index.
    EXPECT_EQ(find(library, 0, 1000), 0);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(length, 0u);
}

} // namespace
