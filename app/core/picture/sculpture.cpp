#include "picture/sculpture.h"

#include "core_error.h"
#include "picture/bit_rows.h"

#include <string>

void CSculpture::Sculpture(unsigned int width, unsigned int height, unsigned long size,
                           const unsigned char *rows) {
    size_t rowBytes = width / 8 + (width % 8 != 0 ? 1 : 0);
    unsigned long long needed = static_cast<unsigned long long>(rowBytes) * height;
    if (size < needed)
        throw CoreError("A buffer of " + std::to_string(size) + " bytes is too short for a " +
                        std::to_string(width) + " x " + std::to_string(height) + " picture");
    // Work on a copy whose bits past the width are clear: paper, like the outside.
    std::vector<uint8_t> ink(rows, rows + needed);
    uint8_t padding = PaddingMask(width);
    for (size_t r = 0; r < height && padding != 0; ++r)
        ink[r * rowBytes + rowBytes - 1] &= static_cast<uint8_t>(~padding);

    m_result.assign(needed, 0);
    auto at = [&](long long r, long long i) -> unsigned int {
        bool inside = r >= 0 && r < static_cast<long long>(height) && i >= 0 &&
                      i < static_cast<long long>(rowBytes);
        return inside ? ink[size_t(r) * rowBytes + size_t(i)] : 0u;
    };
    for (long long r = 0; r < static_cast<long long>(height); ++r)
        for (long long i = 0; i < static_cast<long long>(rowBytes); ++i) {
            unsigned int here = at(r, i);
            // A pixel is inside the stroke when all four neighbours are ink.
            unsigned int leftInk = (here >> 1) | ((at(r, i - 1) & 1u) << 7);
            unsigned int rightInk = ((here << 1) & 0xFFu) | (at(r, i + 1) >> 7);
            unsigned int inside = at(r - 1, i) & at(r + 1, i) & leftInk & rightInk;
            m_result[size_t(r) * rowBytes + size_t(i)] = static_cast<uint8_t>(here & ~inside);
        }
}
