// The Matrix object: picture checks, geometry, what each code change discards,
// copying, and the size and pointer faults the engine refuses.
#include <bitweave/Matrix.h>
#include <gtest/gtest.h>

#include "reference_engine.h"

namespace {

// Every result one object can hold, computed on an 8x8 picture declared with
// 64 bytes so that it serves as packed and as indexed picture alike.
class MatrixWithResults : public testing::Test {
  protected:
    // Builds each kind of result once, so that the tests can watch which of them a later call
    // keeps or drops; if any step fails, the test stops here.
    void SetUp() override {
        // A fixed seed gives the same picture, and so the same expected results, on every run.
        std::mt19937 rng(3);
        picture = RandomBytes(rng, 64);
        m.InputData(picture.data(), 64, 8, 8);
        m.SetOperation(0, 0, 1, nullptr);
        ASSERT_TRUE(m.CreativeOutData());
        ASSERT_TRUE(m.Compress());
        ASSERT_TRUE(m.CreativeOutCharData());
        // Tile mode 1 gives one two-plane tile of 16 bytes; DoColorMode with no argument gives
        // colour data with a 4-byte palette.
        ASSERT_TRUE(m.DoGrayMode(1));
        ASSERT_TRUE(m.DoColorMode());
    }

    Bytes picture;
    Matrix m;
};

// One flag per kind of result; colours count as held only when both the colour data and its
// palette are present.
struct Held {
    bool bytes, compressed, text, tiles, colours;
};

// Judges presence by non-null pointers only, because reported sizes can outlive their buffers, as
// ReleaseMemKeepsCodesAndLastSizes shows.
Held WhatIsHeld(const Matrix &m) {
    return {m.GetBuffPoint() != nullptr, m.GetCompressBuffPoint() != nullptr,
            m.GetCharBuffPoint() != nullptr, m.GetGrayBuffPoint() != nullptr,
            m.GetColorBuffPoint() != nullptr && m.GetPalletBuffPoint() != nullptr};
}

TEST_F(MatrixWithResults, EachCodeChangeDiscardsExactlyItsDependents) {
    // Each row names a change and the results that must survive it: with no change all five are
    // kept; a text form change drops only the text; a bit order change drops the compressed data
    // and the text; a scan mode change drops all five.
    struct {
        const char *change;
        uint8_t scan, order, text;
        Held kept;
    } const cases[] = {
        {"nothing", 0, 0, 1, {true, true, true, true, true}},
        {"text form", 0, 0, 2, {true, true, false, true, true}},
        {"bit order", 0, 1, 1, {true, false, false, true, true}},
        {"scan mode", 1, 0, 1, {false, false, false, false, false}},
    };
    for (const auto &c : cases) {
        // Each case works on a fresh copy, so one case's discards don't reach the next and the
        // fixture object stays as it was built.
        Matrix copy(m);
        const uint8_t *bytes = copy.GetBuffPoint();
        copy.SetOperation(c.scan, c.order, c.text, nullptr);
        const Held held = WhatIsHeld(copy);
        EXPECT_EQ(held.bytes, c.kept.bytes) << c.change;
        EXPECT_EQ(held.compressed, c.kept.compressed) << c.change;
        EXPECT_EQ(held.text, c.kept.text) << c.change;
        EXPECT_EQ(held.tiles, c.kept.tiles) << c.change;
        EXPECT_EQ(held.colours, c.kept.colours) << c.change;
        // Kept bytes must stay in the same allocation, not be moved into a new one.
        if (c.kept.bytes) {
            EXPECT_EQ(copy.GetBuffPoint(), bytes) << c.change;
        }
        // Discarded compressed data must also report size zero, not only a null pointer.
        if (!c.kept.compressed) {
            EXPECT_EQ(copy.GetCompressBuffSize(), 0u) << c.change;
        }
    }
}

TEST_F(MatrixWithResults, CopiesOutliveTheOriginal) {
    // Each result is snapshotted before copying, so the copies can be compared with it after the
    // original is gone.
    const Bytes bytes(m.GetBuffPoint(), m.GetBuffPoint() + m.GetBuffSize());
    const Bytes packed(m.GetCompressBuffPoint(),
                       m.GetCompressBuffPoint() + m.GetCompressBuffSize());
    const Bytes tiles(m.GetGrayBuffPoint(), m.GetGrayBuffPoint() + m.GetGrayBuffSize());
    const Bytes colours(m.GetColorBuffPoint(), m.GetColorBuffPoint() + m.GetColorBuffSize());
    // The original lives on the heap so that resetting it releases its storage before the copies
    // are read; any storage a copy shared with it would be gone by then.
    auto original = std::make_unique<Matrix>(m);
    Matrix copied(*original);
    Matrix assigned;
    // Assignment into a default-constructed object is checked alongside copy construction.
    assigned = *original;
    original.reset();
    for (const Matrix *c : {&copied, &assigned}) {
        // Each copy must own a byte buffer distinct from the fixture object's, which the original
        // was itself copied from.
        EXPECT_NE(c->GetBuffPoint(), m.GetBuffPoint());
        EXPECT_EQ(Bytes(c->GetBuffPoint(), c->GetBuffPoint() + c->GetBuffSize()), bytes);
        EXPECT_EQ(
            Bytes(c->GetCompressBuffPoint(), c->GetCompressBuffPoint() + c->GetCompressBuffSize()),
            packed);
        EXPECT_EQ(Bytes(c->GetGrayBuffPoint(), c->GetGrayBuffPoint() + c->GetGrayBuffSize()),
                  tiles);
        EXPECT_EQ(Bytes(c->GetColorBuffPoint(), c->GetColorBuffPoint() + c->GetColorBuffSize()),
                  colours);
        // Text is compared by size only.
        EXPECT_EQ(c->GetCharBuffSize(), m.GetCharBuffSize());
        EXPECT_EQ(c->GetErrorInfo(), 0);
    }
}

// Assigning the object to itself and calling CopyParameters with itself must both leave its
// buffers where they were.
TEST_F(MatrixWithResults, SelfAssignmentKeepsEverything) {
    const uint8_t *bytes = m.GetBuffPoint();
    const Matrix &alias = m;
    m = alias;
    m.CopyParameters(alias);
    EXPECT_EQ(m.GetBuffPoint(), bytes);
    ASSERT_NE(m.GetColorBuffPoint(), nullptr);
    // The palette keeps the 4 bytes that the fixture's colour step produced.
    EXPECT_EQ(m.GetPalletBuffSize(), 4u);
}

TEST_F(MatrixWithResults, CopyAfterBitOrderChangeServesTheNewOrder) {
    m.SetOperation(0, 1, 1, nullptr); // bytes kept but no longer current
    // The copy must rescan in the new bit order instead of serving the stale bytes it received.
    Matrix copy(m);
    ASSERT_TRUE(copy.CreativeOutData());
    EXPECT_EQ(Bytes(copy.GetBuffPoint(), copy.GetBuffPoint() + copy.GetBuffSize()),
              ReferenceScan(picture, 8, 8, 0, 1));
}

TEST_F(MatrixWithResults, CopyKeepsTheColourCountOfItsResults) {
    // After 16 colours are requested here, the copy's argument-less DoColorMode is expected to
    // give 16 colour bytes as well, so the count travels with the copy.
    ASSERT_TRUE(m.DoColorMode(16));
    Matrix copy(m);
    ASSERT_TRUE(copy.DoColorMode());
    EXPECT_EQ(copy.GetColorBuffSize(), 16u);
    EXPECT_EQ(copy.GetPalletBuffSize(), 4u);
}

TEST_F(MatrixWithResults, InputDataStartsAfresh) {
    // All three codes are moved away from 0 first, to show that InputData resets them.
    m.SetOperation(1, 1, 2, nullptr);
    const Bytes other = {0x81, 0x42};
    m.InputData(other.data(), 2, 8, 2);
    // The new picture replaces the held bytes, so the old result is not kept.
    EXPECT_EQ(WhatIsHeld(m).bytes, false);
    ASSERT_TRUE(m.CreativeOutData()); // codes back to 0: horizontal, as scanned
    // Two bytes at width 8 and height 2, scanned horizontally with bit order 0, come back
    // unchanged.
    EXPECT_EQ(Bytes(m.GetBuffPoint(), m.GetBuffPoint() + m.GetBuffSize()), other);
}

TEST(MatrixObject, RefusesAPictureOneByteShort) {
    const Bytes picture(19, 0xFF);
    // Width 9 needs 2 bytes per row, so 10 rows need 20 bytes, one more than the 19 declared.
    Matrix m(picture.data(), 19, 9, 10);
    // Error 1 marks a picture the constructor refused; the object then holds no results and
    // reports zero geometry.
    EXPECT_EQ(m.GetErrorInfo(), 1);
    EXPECT_FALSE(m.CreativeOutData());
    EXPECT_FALSE(m.JudgeInputParameters());
    EXPECT_EQ(m.GetBuffPoint(), nullptr);
    EXPECT_EQ(m.GetBuffSize(), 0u);
    EXPECT_EQ(m.GetCompressBuffPoint(), nullptr);
    EXPECT_EQ(m.GetCharBuffPoint(), nullptr);
    EXPECT_EQ(m.GetOutBmpWidth(), 0u);
    Matrix copy(m);
    EXPECT_EQ(copy.GetErrorInfo(), 0); // a copy of an empty object is empty
    EXPECT_FALSE(copy.JudgeInputParameters());
}

TEST(MatrixObject, RefusesSizesWhoseProductsOverflow32Bits) {
    // 524288 / 8 * 65536 = 2^32 wraps to 0 in 32 bits.
    const Bytes picture(16, 0);
    // A declared size of 0 would match the wrapped product, yet the engine still refuses with
    // error 1.
    Matrix wraps(picture.data(), 0, 524288, 65536);
    EXPECT_EQ(wraps.GetErrorInfo(), 1);
    EXPECT_FALSE(wraps.CreativeOutData());
    // CalBuffSize reports an overflowing product as 0xFFFFFFFF instead of the wrapped value.
    EXPECT_EQ(wraps.CalBuffSize(524288, 65536), 0xFFFFFFFFu);
    // Width 9 rounds up to 2 bytes per row, times 10 rows gives 20.
    EXPECT_EQ(wraps.CalBuffSize(9, 10), 20u);
    // Zero width needs zero bytes whatever the height.
    EXPECT_EQ(wraps.CalBuffSize(0, 10), 0u);

    // The refusals below happen before the picture is read, so a short buffer
    // stands in for the declared one.
    Matrix tall(picture.data(), 2415919104u, 0x80000000u, 9); // vertical: 2 * 2^31 bytes
    // The horizontal need, 2^31 / 8 * 9 = 2^28 * 9 = 2415919104, fits in 32 bits and equals the
    // declared size, so construction is accepted.
    ASSERT_EQ(tall.GetErrorInfo(), 0);
    tall.SetOperation(1, 0, 0, nullptr);
    // The scan refusal sets error 2, distinct from the constructor's 1, and allocates nothing.
    EXPECT_FALSE(tall.CreativeOutData());
    EXPECT_EQ(tall.GetErrorInfo(), 2);
    EXPECT_EQ(tall.GetBuffPoint(), nullptr);
    // 2^29 tiles of 32 bytes would be 2^34 bytes, beyond 32 bits.
    EXPECT_FALSE(tall.DoGrayMode(11)); // 2^29 tiles of 32 bytes
    EXPECT_EQ(tall.GetGrayBuffSize(), 0u);

    Matrix wide(picture.data(), 0xFFFFFFFFu, 0xFFFFFFFFu, 1); // W8 = 2^32
    EXPECT_FALSE(wide.DoColorMode());
    // The colour refusal leaves error 16 and no colour buffer.
    EXPECT_EQ(wide.GetErrorInfo(), 16);
    EXPECT_EQ(wide.GetColorBuffPoint(), nullptr);
}

TEST(MatrixObject, RefusesANullPictureWithASize) {
    // A null pointer with 8 declared bytes is refused with error 1, like a short picture, and the
    // later steps fail.
    Matrix m(nullptr, 8, 8, 8);
    EXPECT_EQ(m.GetErrorInfo(), 1);
    EXPECT_FALSE(m.CreativeOutData());
    EXPECT_FALSE(m.DoGrayMode(1));
}

TEST(MatrixObject, ZeroSizedPicturesAreAccepted) {
    const Bytes declared(3, 0x55);
    // Width 0 needs no bytes, so the 3 declared bytes are more than enough and the picture is
    // accepted.
    Matrix m(declared.data(), 3, 0, 4);
    EXPECT_EQ(m.GetErrorInfo(), 0);
    ASSERT_TRUE(m.CreativeOutData());
    // The result still has the declared size, and every byte beyond what the picture needs comes
    // back as 0.
    EXPECT_EQ(Bytes(m.GetBuffPoint(), m.GetBuffPoint() + m.GetBuffSize()), Bytes(3, 0));
    // A null picture with every size zero is accepted too.
    EXPECT_TRUE(Matrix(nullptr, 0, 0, 0).CreativeOutData());
}

TEST(MatrixObject, UndefinedScanModeNeverShowsUninitialisedBytes) {
    const Bytes picture(20, 0xFF);
    Matrix m(picture.data(), 20, 16, 10);
    ASSERT_TRUE(m.CreativeOutData());
    // Scan mode 2 is not a defined scan; the result is the declared size filled with zeros rather
    // than whatever the buffer held before.
    m.SetOperation(2, 0, 1, nullptr);
    EXPECT_TRUE(m.CreativeOutData());
    EXPECT_EQ(Bytes(m.GetBuffPoint(), m.GetBuffPoint() + m.GetBuffSize()), Bytes(20, 0));
    EXPECT_TRUE(m.CreativeOutCharData());
    // In text form 1 the text of a zero byte starts with '0'.
    EXPECT_EQ(m.GetCharBuffPoint()[0], '0');
}

TEST(MatrixObject, BufferMadeBeforeTheGeometryIsReplaced) {
    const Bytes picture = {0x11, 0x22, 0x33};
    Matrix early(picture.data(), 3, 8, 3);
    ASSERT_TRUE(early.CreativeOutBuff()); // no geometry yet: 0 bytes
    // Once the geometry is computed, the zero-byte buffer made earlier no longer fits the 3
    // declared bytes and is dropped.
    ASSERT_TRUE(early.GetDoingBuffSize());
    EXPECT_EQ(early.GetBuffPoint(), nullptr); // never 0 bytes announced as 3
    // A second CreativeOutBuff now makes the full 3 bytes, which the scan then fills.
    ASSERT_TRUE(early.CreativeOutBuff());
    ASSERT_TRUE(early.CreativeOutData());
    EXPECT_EQ(Bytes(early.GetBuffPoint(), early.GetBuffPoint() + 3), picture);

    // A refused colour request leaves bit 0 set; a copy clears it and scans.
    Matrix refused(picture.data(), 3, 8, 3);
    EXPECT_FALSE(refused.DoColorMode());
    ASSERT_TRUE(refused.CreativeOutBuff());
    Matrix copy(refused);
    ASSERT_TRUE(copy.CreativeOutData());
    EXPECT_EQ(Bytes(copy.GetBuffPoint(), copy.GetBuffPoint() + copy.GetBuffSize()), picture);
}

TEST(MatrixObject, InitParametersReleasesHeldResults) {
    // Run under LeakSanitizer: the results must not leak.
    const Bytes picture(8, 0x3C);
    Matrix m(picture.data(), 8, 8, 8);
    ASSERT_TRUE(m.Compress());
    ASSERT_TRUE(m.DoGrayMode(2));
    // InitParameters drops both the results and the input, so the parameter check fails until
    // InputData supplies a picture again.
    m.InitParameters();
    EXPECT_EQ(m.GetBuffPoint(), nullptr);
    EXPECT_EQ(m.GetGrayBuffPoint(), nullptr);
    EXPECT_FALSE(m.JudgeInputParameters());
    m.InputData(picture.data(), 8, 8, 8);
    EXPECT_TRUE(m.JudgeInputParameters());
    ASSERT_TRUE(m.CreativeOutData());
    Matrix other(picture.data(), 8, 8, 8);
    ASSERT_TRUE(other.Compress());
    m.CopyParameters(other); // replaces m's own results
    // m now holds other's compressed result.
    EXPECT_NE(m.GetCompressBuffPoint(), nullptr);
}

TEST(MatrixObject, ReleaseMemKeepsCodesAndLastSizes) {
    const Bytes picture(8, 0x3C);
    Matrix m(picture.data(), 8, 8, 8);
    // Bit order 1 and text form 2 are set so that the codes that survive ReleaseMem show up in the
    // rebuilt text.
    m.SetOperation(0, 1, 2, nullptr);
    ASSERT_TRUE(m.CreativeOutCharData());
    ASSERT_TRUE(m.Compress());
    m.ReleaseMem();
    EXPECT_EQ(m.GetBuffPoint(), nullptr);
    // The released byte buffer's size is still reported, while the compressed size goes back to
    // zero.
    EXPECT_EQ(m.GetBuffSize(), 8u);
    EXPECT_EQ(m.GetCompressBuffSize(), 0u);
    ASSERT_TRUE(m.CreativeOutCharData());
    EXPECT_EQ(m.GetCharBuffPoint()[0], '3'); // 0x3C reversed is 0x3C, assembler form
}

} // namespace
