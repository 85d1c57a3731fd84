#pragma once

// Bit-level helpers for rows of one bit per pixel, the leftmost pixel in the most significant
// bit of each byte. Shared by the picture's exports, PicChg and CSculpture.

#include <cstddef>
#include <cstdint>

#include "bitweave_bits.h"

/// The bits of the last byte of a row that lie past `width` (0 when the width fills it).
inline uint8_t PaddingMask(unsigned int width) {
    return width % 8 == 0 ? 0 : static_cast<uint8_t>(0xFF >> (width % 8));
}

/// Writes dstBytes bytes where destination bit j is source bit j - offset; bits that fall
/// outside the srcBytes source bytes take the value of `outside` (0xFF white, 0x00 clear).
void ShiftBits(const uint8_t *src, size_t srcBytes, uint8_t *dst, size_t dstBytes, long long offset,
               uint8_t outside);

// The byte with its eight bits in the opposite order; the 8 x 8 bit block transposed.
using bitweave_bits::ReverseBits;
using bitweave_bits::Transpose8x8;
