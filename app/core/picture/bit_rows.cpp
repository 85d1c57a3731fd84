#include "picture/bit_rows.h"

#include <array>

void ShiftBits(const uint8_t *src, size_t srcBytes, uint8_t *dst, size_t dstBytes, long long offset,
               uint8_t outside) {
    // offset = 8 q + r with 0 <= r < 8: destination byte i is made of source bytes i-q-1 and i-q.
    long long q = offset >= 0 ? offset / 8 : -((-offset + 7) / 8);
    unsigned int r = static_cast<unsigned int>(offset - 8 * q);
    auto at = [&](long long k) -> unsigned int {
        return k >= 0 && k < static_cast<long long>(srcBytes) ? src[k] : outside;
    };
    for (size_t i = 0; i < dstBytes; ++i) {
        long long k = static_cast<long long>(i) - q;
        unsigned int window = (at(k - 1) << 8) | at(k);
        dst[i] = static_cast<uint8_t>(window >> r);
    }
}

namespace {
constexpr std::array<uint8_t, 256> MakeReverseTable() {
    std::array<uint8_t, 256> table{};
    for (unsigned int b = 0; b < 256; ++b) {
        unsigned int reversed = 0;
        for (unsigned int bit = 0; bit < 8; ++bit)
            if (b & (1u << bit))
                reversed |= 0x80u >> bit;
        table[b] = static_cast<uint8_t>(reversed);
    }
    return table;
}
constexpr std::array<uint8_t, 256> kReverseTable = MakeReverseTable();
} // namespace

uint8_t ReverseBits(uint8_t byte) {
    return kReverseTable[byte];
}

uint64_t Transpose8x8(uint64_t x) {
    // Swap ever larger sub-blocks across the diagonal: 1 x 1, then 2 x 2, then 4 x 4.
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}
