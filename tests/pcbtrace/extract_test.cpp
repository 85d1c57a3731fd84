// Segment extraction: the row scan, padding bits, size checks, and what a
// second extraction keeps.
#include "picture_rows.h"

#include <padtrace/CPicToPCB.h>

#include <gtest/gtest.h>

#include <random>
#include <type_traits>

namespace {

// The flat coordinate array holds four values per segment, as start column, row, end column, row.
std::vector<Segment> segmentsOf(const CPicToPCB &tracer) {
    std::vector<Segment> segments;
    const uint32_t *v = tracer.GetLinesPos();
    EXPECT_EQ(tracer.GetLinesNum() % 4, 0u);
    // The i + 3 bound skips a trailing group of fewer than four values.
    for (uint32_t i = 0; i + 3 < tracer.GetLinesNum(); i += 4)
        segments.push_back({v[i], v[i + 1], v[i + 2], v[i + 3]});
    return segments;
}

bool extract(CPicToPCB &tracer, const std::vector<std::string> &rows, bool padding = false) {
    const std::vector<uint8_t> packed = packRows(rows, padding);
    // The width comes from the first row; no rows gives a 0 x 0 picture.
    const uint32_t width = rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size());
    return tracer.ExtractData(width, static_cast<uint32_t>(rows.size()),
                              static_cast<uint32_t>(packed.size()), packed.data());
}

struct TraceCase {
    const char *name;
    std::vector<std::string> rows;
    std::vector<Segment> expected;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const TraceCase &c, std::ostream *out) {
    *out << c.name;
}

class Trace : public ::testing::TestWithParam<TraceCase> {};

// Each picture is traced twice: with clear padding bits and with set ones,
// which are no pixels and must change nothing.
TEST_P(Trace, FindsEveryRunInOrder) {
    // A fresh tracer is used for each padding choice, so the second pass cannot reuse the first's
    // result.
    for (bool padding : {false, true}) {
        CPicToPCB tracer;
        ASSERT_TRUE(extract(tracer, GetParam().rows, padding));
        EXPECT_EQ(segmentsOf(tracer), GetParam().expected) << "padding bits set: " << padding;
    }
}

// In width_10_last_two_pixels the two pixels are the top bits of the second byte and its six lower
// bits are padding; across_byte_boundary joins bit 7 of byte 0 and bit 0 of byte 1 into one
// segment.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Trace,
    ::testing::Values(
        TraceCase{"blank", {"..........", ".........."}, {}},
        TraceCase{"full_row_width_16", {"################"}, {{0, 0, 15, 0}}},
        TraceCase{"width_10_last_two_pixels", {"........##"}, {{8, 0, 9, 0}}},
        TraceCase{"across_byte_boundary", {".......##......."}, {{7, 0, 8, 0}}},
        TraceCase{"two_runs_before_next_row",
                  {"##...###....", "....#......."},
                  {{0, 0, 1, 0}, {5, 0, 7, 0}, {4, 1, 4, 1}}},
        TraceCase{"run_to_the_last_column_width_13", {"......#######"}, {{6, 0, 12, 0}}},
        TraceCase{"single_pixels_at_both_ends", {"#.......#"}, {{0, 0, 0, 0}, {8, 0, 8, 0}}},
        TraceCase{"width_1", {"#", ".", "#"}, {{0, 0, 0, 0}, {0, 2, 0, 2}}},
        TraceCase{"runs_over_whole_bytes",
                  {"..##########################....", "#.#.#.#.#.#.#.#................."},
                  {{2, 0, 27, 0},
                   {0, 1, 0, 1},
                   {2, 1, 2, 1},
                   {4, 1, 4, 1},
                   {6, 1, 6, 1},
                   {8, 1, 8, 1},
                   {10, 1, 10, 1},
                   {12, 1, 12, 1},
                   {14, 1, 14, 1}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TraceRandom, AgreesWithThePixelByPixelReference) {
    std::mt19937 rng(42);
    for (int trial = 0; trial < 300; ++trial) {
        const uint32_t width = std::uniform_int_distribution<uint32_t>(1, 70)(rng);
        const uint32_t height = std::uniform_int_distribution<uint32_t>(1, 6)(rng);
        // Sparse, dense and byte-aligned blank stretches all occur.
        const int density = std::uniform_int_distribution<int>(0, 100)(rng);
        // Rows are padded to whole bytes, as in the tracer's input.
        std::vector<uint8_t> packed(rowBytes(width) * height);
        for (uint8_t &b : packed) {
            // All eight bits of every byte are drawn, padding bits included, each set with a
            // chance of density in 100: density 0 gives a blank picture, 100 a full one.
            for (int bit = 0; bit < 8; ++bit)
                if (std::uniform_int_distribution<int>(0, 99)(rng) < density)
                    b |= static_cast<uint8_t>(1 << bit);
        }
        CPicToPCB tracer;
        ASSERT_TRUE(
            tracer.ExtractData(width, height, static_cast<uint32_t>(packed.size()), packed.data()));
        ASSERT_EQ(segmentsOf(tracer), referenceTrace(packed, width, height))
            << width << " x " << height << ", trial " << trial;
    }
}

TEST(TraceSizes, RefusesShortOrMissingPicturesAndKeepsWhatItHeld) {
    CPicToPCB tracer;
    // This first result, one segment at columns 0 to 1, must survive every refused call below.
    ASSERT_TRUE(extract(tracer, {"##......"}));
    const std::vector<uint8_t> picture = packRows({"..........", "....##...."});
    const uint8_t *data = picture.data();

    // Width 10 is 2 bytes per row, 4 bytes for two rows.
    EXPECT_FALSE(tracer.ExtractData(10, 2, 3, data)); // needs 4 bytes
    EXPECT_FALSE(tracer.ExtractData(10, 2, 4, nullptr));
    EXPECT_FALSE(tracer.ExtractData(0, 0, 4, nullptr));
    // 2^29 bytes per row x 8 rows is 2^32: zero in 32 bits, far too big in 64.
    EXPECT_FALSE(tracer.ExtractData(UINT32_MAX, 8, 4, data));
    // 2^22 pixels is 2^19 bytes per row, times 2^16 rows is 2^35 bytes, which also wraps to zero
    // in 32 bits.
    EXPECT_FALSE(tracer.ExtractData(4194304, 65536, 4, data));
    EXPECT_EQ(segmentsOf(tracer), (std::vector<Segment>{{0, 0, 1, 0}}));

    // Pictures that need no bytes read none.
    EXPECT_TRUE(tracer.ExtractData(0, 5, 0, nullptr));
    EXPECT_TRUE(tracer.ExtractData(7, 0, 0, nullptr));
    // Bytes declared beyond the picture are not read as pixels.
    EXPECT_TRUE(tracer.ExtractData(10, 1, 4, data + 2));
    EXPECT_EQ(segmentsOf(tracer), (std::vector<Segment>{{4, 0, 5, 0}}));
}

TEST(TraceAgain, SecondExtractionReplacesOnlyWhenItFindsSegments) {
    CPicToPCB tracer;
    ASSERT_TRUE(extract(tracer, {"###.....", "........"}));
    // A picture with segments replaces the earlier segments, but the blank one that follows
    // succeeds and keeps them.
    ASSERT_TRUE(extract(tracer, {"........", ".....##."}));
    EXPECT_EQ(segmentsOf(tracer), (std::vector<Segment>{{5, 1, 6, 1}}));
    ASSERT_TRUE(extract(tracer, {"........"}));
    EXPECT_EQ(segmentsOf(tracer), (std::vector<Segment>{{5, 1, 6, 1}}));
}

TEST(TraceOwnership, MovesButNeverShares) {
    static_assert(!std::is_copy_constructible_v<CPicToPCB>);
    static_assert(!std::is_copy_assignable_v<CPicToPCB>);
    CPicToPCB first;
    EXPECT_EQ(first.GetLinesNum(), 0u);
    EXPECT_EQ(first.GetLinesPos(), nullptr);
    ASSERT_TRUE(extract(first, {"..##...."}));

    // A move leaves the source empty: no segments and a null pointer, as a new tracer.
    CPicToPCB second(std::move(first));
    EXPECT_EQ(first.GetLinesNum(), 0u);
    EXPECT_EQ(first.GetLinesPos(), nullptr);
    EXPECT_EQ(segmentsOf(second), (std::vector<Segment>{{2, 0, 3, 0}}));

    CPicToPCB third;
    ASSERT_TRUE(extract(third, {"#......."}));
    // Move assignment drops third's own segment and takes second's.
    third = std::move(second);
    EXPECT_EQ(segmentsOf(third), (std::vector<Segment>{{2, 0, 3, 0}}));
    EXPECT_EQ(second.GetLinesPos(), nullptr);
}

} // namespace
