// Bit helpers for rows of one bit per pixel (the leftmost pixel in the most significant
// bit of each byte), shared by the engine's scans and the program's picture code.
// Header only and internal: not installed, not part of the engine's interface.
#ifndef BITWEAVE_BITS_H
#define BITWEAVE_BITS_H

#include <array>
#include <cstdint>

namespace bitweave_bits {

constexpr std::array<uint8_t, 256> MakeReverseTable() {
    std::array<uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (b & (1u << bit))
                reversed |= 0x80u >> bit;
        table[b] = static_cast<uint8_t>(reversed);
    }
    return table;
}

// Byte with its bit order reversed (bit 7 <-> bit 0 ...).
inline constexpr std::array<uint8_t, 256> kReverseByte = MakeReverseTable();

constexpr uint8_t ReverseBits(uint8_t byte) {
    return kReverseByte[byte];
}

// Transposes an 8x8 bit block held one row per byte (row 0 in the top byte,
// pixel 0 in the top bit of its byte): afterwards byte k holds column k.
constexpr uint64_t Transpose8x8(uint64_t x) {
    // Swap ever larger sub-blocks across the diagonal: 1 x 1, then 2 x 2, then 4 x 4.
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}

} // namespace bitweave_bits

#endif
