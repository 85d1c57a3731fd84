// The whole-block decoder: the format's own examples, every malformed token,
// output that does not fit, and random round trips through an encoder
// written from the format.
#include "reference_codec.h"
#include "runeplot_font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

Bytes repeated(size_t count, uint8_t value) {
    return Bytes(count, value);
}

// Takes a by value, so the caller's vector is left unchanged.
Bytes concat(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Decodes into a buffer of exactly `capacity` bytes followed by guard bytes,
// and checks that the guard is untouched whatever the result.
int32_t decodeGuarded(const Bytes &packed, size_t capacity, Bytes *decoded) {
    // 16 guard bytes of 0xA5 after the capacity catch any write past it, even when decoding fails.
    const size_t guard = 16;
    Bytes buffer(capacity + guard, 0xA5);
    const int32_t result =
        runeplot_font_decode(packed.data(), packed.size(), buffer.data(), capacity);
    for (size_t i = capacity; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xA5) << "written past the capacity at " << i;
    // Only a non-negative result is a byte count; negative results are error codes and leave
    // decoded untouched.
    if (result >= 0 && decoded != nullptr)
        decoded->assign(buffer.begin(), buffer.begin() + result);
    return result;
}

struct DecodeCase {
    const char *name;
    Bytes packed;
    Bytes raw;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const DecodeCase &c, std::ostream *out) {
    *out << c.name;
}

class DecodeValid : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeValid, DecodesExactlyAndRefusesOneByteLess) {
    const DecodeCase &c = GetParam();
    Bytes decoded;
    // Exactly the raw size must be enough, and decoded_size must measure the same count without a
    // buffer.
    EXPECT_EQ(decodeGuarded(c.packed, c.raw.size(), &decoded), static_cast<int32_t>(c.raw.size()));
    EXPECT_EQ(decoded, c.raw);
    EXPECT_EQ(runeplot_font_decoded_size(c.packed.data(), c.packed.size()),
              static_cast<int32_t>(c.raw.size()));
    // One byte less must be refused with the space error rather than giving a short result; the
    // empty case has no smaller size to try.
    if (!c.raw.empty()) {
        EXPECT_EQ(decodeGuarded(c.packed, c.raw.size() - 1, nullptr), RUNEPLOT_FONT_E_SPACE);
    }
}

// In mixed_example, 0x00 0x03 gives three zeros, 0xFF 0x01 one 0xFF, 0x12 is a literal, 0xFF 0x02
// gives two 0xFF and 0x00 0x01 one zero. A length byte 0 reads the next two bytes, high byte
// first, so 0xFF 0xFF means 65535, and 200000 is three such tokens plus 0x0D43 = 3395.
INSTANTIATE_TEST_SUITE_P(
    Format, DecodeValid,
    ::testing::Values(
        DecodeCase{"empty", {}, {}},
        DecodeCase{"mixed_example",
                   {0x00, 0x03, 0xFF, 0x01, 0x12, 0xFF, 0x02, 0x00, 0x01},
                   {0x00, 0x00, 0x00, 0xFF, 0x12, 0xFF, 0xFF, 0x00}},
        DecodeCase{"zeros_300", {0x00, 0x00, 0x01, 0x2C}, repeated(300, 0x00)},
        DecodeCase{"ones_255", {0xFF, 0xFF}, repeated(255, 0xFF)},
        DecodeCase{"ones_256", {0xFF, 0x00, 0x01, 0x00}, repeated(256, 0xFF)},
        DecodeCase{"literals_only", {0x12, 0x34, 0xFE, 0x01}, {0x12, 0x34, 0xFE, 0x01}},
        DecodeCase{
            "lone_bytes_grow", {0x00, 0x01, 0x12, 0x00, 0x01, 0x12}, {0x00, 0x12, 0x00, 0x12}},
        DecodeCase{"zeros_then_ones", {0x00, 0x02, 0xFF, 0x03}, {0, 0, 0xFF, 0xFF, 0xFF}},
        // The rule reads a long form with a small length as it stands.
        DecodeCase{"long_form_small_length", {0x00, 0x00, 0x00, 0x05, 0x41}, {0, 0, 0, 0, 0, 0x41}},
        DecodeCase{"long_form_zero_length", {0xFF, 0x00, 0x00, 0x00, 0x41}, {0x41}},
        DecodeCase{"zeros_65535", {0x00, 0x00, 0xFF, 0xFF}, repeated(65535, 0x00)},
        DecodeCase{"zeros_65536_in_two_tokens",
                   {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x01},
                   repeated(65536, 0x00)},
        DecodeCase{"ones_200000_in_four_tokens",
                   {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF,
                    0x00, 0x0D, 0x43},
                   repeated(200000, 0xFF)}),
    [](const auto &info) { return std::string(info.param.name); });

struct TruncatedCase {
    const char *name;
    Bytes packed;
    size_t decodableBefore; // bytes of the units in front of the cut token
};

void PrintTo(const TruncatedCase &c, std::ostream *out) {
    *out << c.name;
}

class DecodeTruncated : public ::testing::TestWithParam<TruncatedCase> {};

TEST_P(DecodeTruncated, ReportsTruncationWithRoomToSpare) {
    const TruncatedCase &c = GetParam();
    // Even with plenty of room, a cut token is reported as truncation, not as a lack of space.
    EXPECT_EQ(decodeGuarded(c.packed, 1000, nullptr), RUNEPLOT_FONT_E_TRUNCATED);
    // With room for exactly the bytes decoded before the cut, truncation is still the error
    // reported.
    EXPECT_EQ(decodeGuarded(c.packed, c.decodableBefore, nullptr), RUNEPLOT_FONT_E_TRUNCATED);
    EXPECT_EQ(runeplot_font_decoded_size(c.packed.data(), c.packed.size()),
              RUNEPLOT_FONT_E_TRUNCATED);
}

// In long_form_half_length, 0x00 0x03 decodes to three zeros, then 0xFF 0x00 asks for a two-byte
// length but only 0x01 follows.
INSTANTIATE_TEST_SUITE_P(
    Hostile, DecodeTruncated,
    ::testing::Values(TruncatedCase{"lone_zero", {0x00}, 0},
                      TruncatedCase{"lone_ff_after_literal", {0x41, 0xFF}, 1},
                      TruncatedCase{"long_form_no_length", {0x00, 0x00}, 0},
                      TruncatedCase{"long_form_half_length", {0x00, 0x03, 0xFF, 0x00, 0x01}, 3}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DecodeArguments, NullBuffersOnlyWhenEmpty) {
    const uint8_t packed[] = {0x41};
    uint8_t out[4];
    // Null pointers are accepted when there is nothing to read and no room to write.
    EXPECT_EQ(runeplot_font_decode(nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(runeplot_font_decode(nullptr, 1, out, sizeof out), RUNEPLOT_FONT_E_ARGUMENT);
    // A null output with a non-zero capacity is an argument error, but with capacity 0 the input
    // is decoded and fails for lack of space instead.
    EXPECT_EQ(runeplot_font_decode(packed, 1, nullptr, 4), RUNEPLOT_FONT_E_ARGUMENT);
    EXPECT_EQ(runeplot_font_decode(packed, 1, nullptr, 0), RUNEPLOT_FONT_E_SPACE);
    EXPECT_EQ(runeplot_font_decoded_size(nullptr, 3), RUNEPLOT_FONT_E_ARGUMENT);
}

TEST(DecodeErrors, EveryCodeHasItsOwnMessage) {
    const int32_t codes[] = {RUNEPLOT_FONT_E_TRUNCATED, RUNEPLOT_FONT_E_SPACE,
                             RUNEPLOT_FONT_E_ARGUMENT, RUNEPLOT_FONT_E_RANGE,
                             RUNEPLOT_FONT_E_BOUNDARY};
    // The success message goes into the set first, so no error code may share its text.
    std::set<std::string> seen{runeplot_font_error_string(RUNEPLOT_FONT_OK)};
    for (int32_t code : codes)
        EXPECT_TRUE(seen.insert(runeplot_font_error_string(code)).second) << code;
    // Codes outside the list fall back to fixed texts: the negative -99 gets the unknown-error
    // text and the positive 12 the no-error text.
    EXPECT_STREQ(runeplot_font_error_string(-99), "unknown error");
    EXPECT_STREQ(runeplot_font_error_string(12), "no error");
}

TEST(DecodeRoundTrip, RandomFontDataThroughTheFormatEncoder) {
    std::mt19937 rng(20261212);
    // A maximum run of 3 stays within one-byte lengths, 300 needs the two-byte form, and 70000
    // needs more than one token.
    for (size_t maxRun : {3u, 300u, 70000u}) {
        for (int trial = 0; trial < 40; ++trial) {
            const Bytes raw = randomFontBytes(rng, 30, maxRun);
            const Bytes packed = referenceEncode(raw);
            Bytes decoded;
            ASSERT_EQ(decodeGuarded(packed, raw.size(), &decoded),
                      static_cast<int32_t>(raw.size()));
            ASSERT_EQ(decoded, raw) << "max run " << maxRun << " trial " << trial;
        }
    }
}

TEST(DecodeRoundTrip, RunsAroundTheTokenLimits) {
    // Runs at and just past the 255 and 65535 limits, plus 200000, framed by literals so each run
    // starts and ends inside the block.
    for (size_t run : {1u, 255u, 256u, 65535u, 65536u, 200000u}) {
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
            const Bytes raw = concat(concat({0x41}, repeated(run, value)), {0x42});
            Bytes decoded;
            ASSERT_EQ(decodeGuarded(referenceEncode(raw), raw.size(), &decoded),
                      static_cast<int32_t>(raw.size()));
            EXPECT_EQ(decoded, raw) << run << " bytes of " << int(value);
        }
    }
}

// Random bytes are mostly malformed data: whatever they say, the decoder
// stays inside its buffers and agrees with its own measurement.
TEST(DecodeHostile, RandomBytesNeverLeaveTheBuffers) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> length(0, 40);
    for (int trial = 0; trial < 3000; ++trial) {
        Bytes packed(length(rng));
        for (uint8_t &b : packed)
            b = static_cast<uint8_t>(byte(rng) < 128 ? 0x00 : byte(rng)); // many tokens
        const int32_t measured = runeplot_font_decoded_size(packed.data(), packed.size());
        // Malformed input gets 64 bytes of room, which may be too little for what it decodes
        // before failing.
        const size_t capacity = measured >= 0 ? static_cast<size_t>(measured) : 64;
        const int32_t result = decodeGuarded(packed, capacity, nullptr);
        if (measured >= 0) {
            ASSERT_EQ(result, measured);
        } else {
            // When the measurement fails, decoding may fail in the same way or run out of space
            // first.
            ASSERT_TRUE(result == measured || result == RUNEPLOT_FONT_E_SPACE);
        }
        // With 5 bytes of room, decoding succeeds exactly when the measured size is valid and at
        // most 5.
        ASSERT_EQ(decodeGuarded(packed, 5, nullptr) >= 0, measured >= 0 && measured <= 5);
    }
}

} // namespace
