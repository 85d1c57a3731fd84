// Helpers shared by the engine's source files; not part of the public interface.
#ifndef BITWEAVE_ENGINE_INTERNAL_H
#define BITWEAVE_ENGINE_INTERNAL_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "bitweave_bits.h"

namespace bitweave_detail {

using bitweave_bits::kReverseByte;
using bitweave_bits::ReverseBits;
using bitweave_bits::Transpose8x8;

// Error flag bits of ErrorInfo.
enum ErrorBit : uint8_t {
    kErrorPicture = 1,
    kErrorOutBuff = 2,
    kErrorCharBuff = 4,
    kErrorCompress = 8,
    kErrorColour = 16,
};

constexpr uint64_t kMax32 = 0xFFFFFFFFu;

// Sizes are multiplied in 64 bits so that no product can wrap.
constexpr uint64_t RoundUp8(uint32_t n) {
    return (uint64_t{n} + 7) & ~uint64_t{7};
}
constexpr uint64_t Ceil8(uint32_t n) {
    return (uint64_t{n} + 7) >> 3;
}
constexpr bool FitsIn32(uint64_t n) {
    return n <= kMax32;
}

// A zeroed byte buffer, or null when the size exceeds 32 bits or memory runs out.
inline uint8_t *AllocateBytes(uint64_t size) {
    if (!FitsIn32(size))
        return nullptr;
    return new (std::nothrow) uint8_t[static_cast<size_t>(size)]();
}

inline void FreeBytes(uint8_t *&buffer) {
    delete[] buffer;
    buffer = nullptr;
}

// Keeps the pixels of a row's last byte, indexed by width mod 8.
constexpr std::array<uint8_t, 8> kRowEndMask = {0xFF, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

// Reverses the bits of each of the eight bytes of a word at once.
constexpr uint64_t ReverseBitsOfEachByte(uint64_t x) {
    x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
    x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
    return ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
}

} // namespace bitweave_detail

#endif
