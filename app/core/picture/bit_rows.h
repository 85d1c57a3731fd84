#pragma once

// Bit-level helpers for rows of one bit per pixel, the leftmost pixel in the most significant
// bit of each byte. Shared by the picture's exports, PicChg and CSculpture.

#include <array>
#include <cstddef>
#include <cstdint>

/// The bits of the last byte of a row that lie past `width` (0 when the width fills it).
inline uint8_t PaddingMask(unsigned int width) {
    return width % 8 == 0 ? 0 : static_cast<uint8_t>(0xFF >> (width % 8));
}

/// Writes dstBytes bytes where destination bit j is source bit j - offset; bits that fall
/// outside the srcBytes source bytes take the value of `outside` (0xFF white, 0x00 clear).
void ShiftBits(const uint8_t *src, size_t srcBytes, uint8_t *dst, size_t dstBytes, long long offset,
               uint8_t outside);

namespace bit_rows_detail {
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
inline constexpr std::array<uint8_t, 256> kReverseTable = MakeReverseTable();
} // namespace bit_rows_detail

/// The byte with its eight bits in the opposite order.
inline uint8_t ReverseBits(uint8_t byte) {
    return bit_rows_detail::kReverseTable[byte];
}

/// Transposes an 8 x 8 bit block: row i is byte i counted from the most significant byte,
/// column j bit j counted from the most significant bit.
inline uint64_t Transpose8x8(uint64_t x) {
    // Swap ever larger sub-blocks across the diagonal: 1 x 1, then 2 x 2, then 4 x 4.
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}
