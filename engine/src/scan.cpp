// Monochrome scans: the packed picture as font data bytes, row-wise or in 8-row column bands.
#include <bitweave/Matrix.h>

#include <algorithm>
#include <cstring>

#include "engine_internal.h"

using namespace bitweave_detail;

namespace {

// Horizontal scan: the rows as they stand, each row's padding bits cleared,
// then every byte bit-reversed when asked.  `used` = rowBytes * height.
void ScanRows(const uint8_t *src, uint32_t rowBytes, uint32_t height, uint8_t rowEndMask,
              bool reverse, uint8_t *out) {
    const size_t used = size_t{rowBytes} * height;
    if (reverse) {
        // Eight bytes per step; the compiler turns this into vector code.
        size_t i = 0;
        for (uint64_t word; i + 8 <= used; i += 8) {
            std::memcpy(&word, src + i, 8);
            word = ReverseBitsOfEachByte(word);
            std::memcpy(out + i, &word, 8);
        }
        for (; i < used; ++i)
            out[i] = kReverseByte[src[i]];
    } else if (used) {
        std::memcpy(out, src, used);
    }
    if (rowEndMask == 0xFF)
        return;
    for (size_t end = rowBytes - size_t{1}; end < used; end += rowBytes) {
        const uint8_t masked = src[end] & rowEndMask;
        out[end] = reverse ? kReverseByte[masked] : masked;
    }
}

// Vertical scan: for each 8-row band, one byte per column, row 0 of the band in
// bit 7.  Works on 8x8 blocks: gather 8 row bytes, transpose, emit 8 column
// bytes.  Packing the rows in the opposite byte order yields the bit-reversed
// bytes at no extra cost.  Padding columns land only in bytes that are not
// emitted, so no row-end mask is needed; rows beyond the height are blank.
void ScanColumns(const uint8_t *src, uint32_t width, uint32_t height, bool reverse, uint8_t *out) {
    const size_t rowBytes = static_cast<size_t>(Ceil8(width));
    const size_t bands = static_cast<size_t>(Ceil8(height));
    if (rowBytes == 0)
        return;
    for (size_t band = 0; band < bands; ++band) {
        const size_t rows = std::min<size_t>(8, height - band * 8);
        const uint8_t *bandSrc = src + band * 8 * rowBytes;
        uint8_t *bandOut = out + band * width;
        for (size_t c = 0; c < rowBytes; ++c) {
            uint64_t block = 0;
            for (size_t r = 0; r < rows; ++r) {
                const unsigned shift = reverse ? 8 * r : 56 - 8 * r;
                block |= uint64_t{bandSrc[r * rowBytes + c]} << shift;
            }
            block = Transpose8x8(block);
            const size_t columns = std::min<size_t>(8, width - c * 8);
            uint8_t *dst = bandOut + c * 8;
            if (columns == 8) {
                // Column 0 sits in the top byte and must land first in memory.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
                const uint64_t bigEndian = block;
#else
                const uint64_t bigEndian = __builtin_bswap64(block);
#endif
                std::memcpy(dst, &bigEndian, 8);
            } else {
                for (size_t k = 0; k < columns; ++k)
                    dst[k] = static_cast<uint8_t>(block >> (56 - 8 * k));
            }
        }
    }
}

} // namespace

bool Matrix::CreativeOutBuff() {
    // A buffer made before GetDoingBuffSize knew the size would be overrun.
    if (OutBuffReady && OutBuff && OutBuffBytes == BuffSize)
        return true;
    FreeBytes(OutBuff);
    OutBuffReady = false;
    OutBuff = AllocateBytes(BuffSize);
    if (!OutBuff) {
        OutBuffBytes = 0;
        ErrorInfo |= kErrorOutBuff;
        return false;
    }
    OutBuffBytes = BuffSize;
    ErrorInfo &= ~kErrorOutBuff;
    OutBuffReady = true;
    return true;
}

bool Matrix::CreativeOutData() {
    if (OutDataReady)
        return true;
    if (!GetDoingBuffSize() || !CreativeOutBuff())
        return false;
    const bool reverse = UpsetMode == 1;
    if (ScanMode == 0) {
        ScanRows(SrcData, SrcRowBytes, SrcHeight, kRowEndMask[SrcWidth % 8], reverse, OutBuff);
        // Declared bytes beyond the picture are zero; refills in place must keep them so.
        std::memset(OutBuff + SrcUsedBytes, 0, BuffSize - SrcUsedBytes);
    } else if (ScanMode == 1) {
        ScanColumns(SrcData, SrcWidth, SrcHeight, reverse, OutBuff);
    } else {
        return true; // no bytes are defined for other scan modes
    }
    OutDataReady = true;
    return true;
}

uint8_t Matrix::DoUpsetOperation(uint8_t value) const {
    return UpsetMode == 1 ? ReverseBits(value) : value;
}
