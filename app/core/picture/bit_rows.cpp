#include "picture/bit_rows.h"

#include <algorithm>

void ShiftBits(const uint8_t *src, size_t srcBytes, uint8_t *dst, size_t dstBytes, long long offset,
               uint8_t outside) {
    // offset = 8 q + r with 0 <= r < 8: destination byte i is made of source bytes i-q-1 and i-q.
    long long q = offset >= 0 ? offset / 8 : -((-offset + 7) / 8);
    unsigned int r = static_cast<unsigned int>(offset - 8 * q);
    long long count = static_cast<long long>(dstBytes);
    long long sourceCount = static_cast<long long>(srcBytes);
    auto at = [&](long long k) -> unsigned int {
        return k >= 0 && k < sourceCount ? src[k] : outside;
    };
    auto edgeByte = [&](long long i) {
        dst[i] = static_cast<uint8_t>(((at(i - q - 1) << 8) | at(i - q)) >> r);
    };
    // Bytes whose two source bytes both lie inside the source need no checks.
    long long fastBegin = std::clamp(q + 1, 0LL, count);
    long long fastEnd = std::clamp(q + sourceCount, fastBegin, count);
    for (long long i = 0; i < fastBegin; ++i)
        edgeByte(i);
    if (fastBegin < fastEnd) {
        const uint8_t *from = src + (fastBegin - q); // the source byte of destination fastBegin
        for (long long i = fastBegin; i < fastEnd; ++i, ++from)
            dst[i] = static_cast<uint8_t>(((unsigned(from[-1]) << 8) | from[0]) >> r);
    }
    for (long long i = fastEnd; i < count; ++i)
        edgeByte(i);
}
