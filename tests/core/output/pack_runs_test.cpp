#include "output/pack_runs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Decodes groups back, so every case also proves the coding is lossless.
std::vector<uint8_t> Unpack(const std::vector<uint8_t> &packed) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < packed.size()) {
        const size_t literals = packed.at(i++);
        for (size_t k = 0; k < literals; ++k)
            out.push_back(packed.at(i++));
        const size_t repeats = packed.at(i++);
        const uint8_t value = packed.at(i++);
        out.insert(out.end(), repeats, value);
    }
    return out;
}

std::vector<uint8_t> Distinct(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 7); // neighbours differ by 7 mod 256
    return v;
}

TEST(PackRuns, ThreeHundredDistinctBytes) {
    const auto input = Distinct(300);
    for (size_t i = 1; i < input.size(); ++i)
        ASSERT_NE(input[i], input[i - 1]);
    const auto packed = PackRuns(input.data(), input.size());
    ASSERT_EQ(packed.size(), 305u);
    EXPECT_EQ(packed[0], 255);
    EXPECT_EQ(packed[256], 1);          // R of the first group
    EXPECT_EQ(packed[257], input[255]); // its V: the byte that stopped the literal run
    EXPECT_EQ(packed[258], 44);
    EXPECT_EQ(packed[258 + 45], 0); // input ended inside the literals
    EXPECT_EQ(Unpack(packed), input);
}

TEST(PackRuns, SixHundredEqualBytes) {
    const std::vector<uint8_t> input(600, 0x5A);
    const auto packed = PackRuns(input.data(), input.size());
    EXPECT_EQ(packed, (std::vector<uint8_t>{0, 255, 0x5A, 0, 255, 0x5A, 0, 90, 0x5A}));
}

TEST(PackRuns, SmallCasesRoundTripWithinTheBound) {
    const std::vector<std::vector<uint8_t>> cases = {{},
                                                     {7},
                                                     {7, 7},
                                                     {1, 2},
                                                     {1, 2, 2},
                                                     {1, 1, 2},
                                                     {1, 1, 2, 2, 3, 3, 4, 4},
                                                     Distinct(255),
                                                     Distinct(256),
                                                     Distinct(511)};
    for (const auto &input : cases) {
        const auto packed = PackRuns(input.data(), input.size());
        EXPECT_EQ(Unpack(packed), input) << "size " << input.size();
        EXPECT_LE(packed.size(), input.size() * 3 / 2 + 3) << "size " << input.size();
    }
    EXPECT_EQ(PackRuns(nullptr, 0).size(), 0u);
    const std::vector<uint8_t> single = {7};
    EXPECT_EQ(PackRuns(single.data(), 1), (std::vector<uint8_t>{1, 7, 0, 0}));
}

} // namespace
