// Run-length compression: the documented token layout, and round trips through a
// decoder written from the decoding rule alone.
#include <bitweave/Matrix.h>
#include <gtest/gtest.h>

#include "reference_engine.h"

namespace {

// Compresses `bytes` as the engine sees them: an 8-pixel-wide picture whose
// horizontal scan is the bytes themselves.
Bytes Compressed(const Bytes &bytes) {
    // A width of 8 with one row per byte makes each byte one row of eight pixels, so the
    // horizontal scan reads the bytes back in order.
    Matrix m(bytes.data(), static_cast<uint32_t>(bytes.size()), 8,
             static_cast<uint32_t>(bytes.size()));
    // These checks report a failure but do not stop the helper, so the caller still gets a result
    // to compare.
    EXPECT_TRUE(m.Compress());
    EXPECT_EQ(m.GetErrorInfo(), 0);
    const uint8_t *p = m.GetCompressBuffPoint();
    // A missing buffer, as in the Empty case, becomes an empty vector rather than a range built
    // from a null pointer.
    return p ? Bytes(p, p + m.GetCompressBuffSize()) : Bytes{};
}

Bytes RunOf(uint8_t value, size_t length) {
    return Bytes(length, value);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct CompressCase {
    const char *name;
    Bytes input;
    Bytes expected;
};

class CompressExamples : public testing::TestWithParam<CompressCase> {};

TEST_P(CompressExamples, GiveTheDocumentedTokens) {
    EXPECT_EQ(Compressed(GetParam().input), GetParam().expected);
}

// Runs consist only of 0x00 or 0xFF and are written as the value followed by a count byte of 1 to
// 255. Longer counts are written as a 0x00 byte and then a big-endian 16-bit count, so 300
// (0x012C) becomes 00 01 2C. A run longer than 65535 is split into a 65535 token plus a token for
// the rest. Every other byte is copied unchanged, which is why CanGrow ends longer than its input.
INSTANTIATE_TEST_SUITE_P(
    Matrix, CompressExamples,
    testing::Values(
        CompressCase{"Mixed",
                     {0x00, 0x00, 0x00, 0xFF, 0x12, 0xFF, 0xFF, 0x00},
                     {0x00, 0x03, 0xFF, 0x01, 0x12, 0xFF, 0x02, 0x00, 0x01}},
        CompressCase{"Zeros300", RunOf(0x00, 300), {0x00, 0x00, 0x01, 0x2C}},
        CompressCase{"Ones255", RunOf(0xFF, 255), {0xFF, 0xFF}},
        CompressCase{"Ones256", RunOf(0xFF, 256), {0xFF, 0x00, 0x01, 0x00}},
        CompressCase{"Ones65535", RunOf(0xFF, 65535), {0xFF, 0x00, 0xFF, 0xFF}},
        CompressCase{"Ones65536SplitsIntoTwoTokens",
                     RunOf(0xFF, 65536),
                     {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x01}},
        CompressCase{"Zeros65535Plus300",
                     RunOf(0x00, 65535 + 300),
                     {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x2C}},
        CompressCase{"LiteralsStayAsTheyAre", {0x01, 0x7F, 0x80, 0xFE}, {0x01, 0x7F, 0x80, 0xFE}},
        CompressCase{"ZerosThenOnes", {0x00, 0x00, 0xFF}, {0x00, 0x02, 0xFF, 0x01}},
        CompressCase{"OnesThenZeros", {0xFF, 0x00, 0x00}, {0xFF, 0x01, 0x00, 0x02}},
        CompressCase{"CanGrow", {0x00, 0x12, 0x00, 0x12}, {0x00, 0x01, 0x12, 0x00, 0x01, 0x12}},
        CompressCase{"Empty", {}, {}}),
    [](const testing::TestParamInfo<CompressCase> &info) { return info.param.name; });

TEST(MatrixCompress, RoundTripsRandomBytesAndLongRuns) {
    // The fixed seed keeps the inputs the same on every run. The run lengths sit on each side of
    // the 8-bit and 16-bit count limits.
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> length(0, 3000);
    std::vector<Bytes> inputs;
    for (int i = 0; i < 200; ++i)
        inputs.push_back(RandomBytes(rng, length(rng)));
    for (size_t runLength : {255, 256, 65535, 65536, 200000}) {
        for (uint8_t value : {0x00, 0xFF}) {
            inputs.push_back(RunOf(value, runLength));
            // Each long run is followed by a run of the opposite value, so the two cannot merge.
            // Random bytes on both sides test the token boundaries next to literals.
            inputs.push_back(
                Concat({RandomBytes(rng, 17), RunOf(value, runLength),
                        RunOf(static_cast<uint8_t>(~value), runLength), RandomBytes(rng, 9)}));
        }
    }
    for (const Bytes &input : inputs) {
        const Bytes packed = Compressed(input);
        // DecodeRuns returns no value when the input ends inside a token, which is what the
        // assertion message below reports.
        const std::optional<Bytes> decoded = DecodeRuns(packed);
        ASSERT_TRUE(decoded.has_value()) << "a token is cut short, input size " << input.size();
        ASSERT_EQ(*decoded, input);
    }
}

TEST(MatrixCompress, EmptyResultIsReadyWithSizeZero) {
    const Bytes picture = {0xAA};
    // A height of 0 leaves nothing to scan, so Compress must succeed with an empty result even
    // though a byte is available.
    Matrix m(picture.data(), 1, 8, 0);
    m.SetOperation(1, 0, 0, nullptr);
    EXPECT_TRUE(m.Compress());
    EXPECT_EQ(m.GetCompressBuffSize(), 0u);
}

// Without SetOperation the first row 0x01 stays a literal and the zero row becomes 00 01. After
// SetOperation(0, 1, 0, nullptr) the same row comes out bit-reversed as 0x80. Only the first three
// bytes are compared.
TEST(MatrixCompress, FollowsTheCurrentBitOrder) {
    const Bytes picture = {0x01, 0x00};
    Matrix m(picture.data(), 2, 8, 2);
    ASSERT_TRUE(m.Compress());
    EXPECT_EQ(Bytes(m.GetCompressBuffPoint(), m.GetCompressBuffPoint() + 3),
              (Bytes{0x01, 0x00, 0x01}));
    m.SetOperation(0, 1, 0, nullptr);
    ASSERT_TRUE(m.Compress());
    EXPECT_EQ(Bytes(m.GetCompressBuffPoint(), m.GetCompressBuffPoint() + 3),
              (Bytes{0x80, 0x00, 0x01}));
}

// Appends a single run to an existing vector, so the leading 0x42 must survive every call. A
// length of 0 appends nothing. 65792 splits into 65535 and 257, and 257 (0x0101) is written as 00
// 01 01.
TEST(MatrixCompress, InsertCompressDataWritesOneRun) {
    struct {
        uint32_t length;
        Bytes expected;
    } const cases[] = {
        {0, {}},
        {1, {0xFF, 0x01}},
        {255, {0xFF, 0xFF}},
        {256, {0xFF, 0x00, 0x01, 0x00}},
        {65535, {0xFF, 0x00, 0xFF, 0xFF}},
        {65536 + 256, {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x01}},
    };
    for (const auto &c : cases) {
        Bytes out = {0x42};
        Matrix::InsertCompressData(out, 0xFF, c.length);
        EXPECT_EQ(out, Concat({{0x42}, c.expected})) << c.length;
    }
}

TEST(MatrixCompress, FailsWithoutBytes) {
    const Bytes picture = {0xAA};
    // An 8x1 picture needs 1 byte. With 0 declared, Compress fails, leaves no buffer and sets
    // error info 1.
    Matrix m(picture.data(), 0, 8, 1); // declared too short: refused
    EXPECT_FALSE(m.Compress());
    EXPECT_EQ(m.GetCompressBuffPoint(), nullptr);
    EXPECT_EQ(m.GetErrorInfo(), 1);
}

} // namespace
