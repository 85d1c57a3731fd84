#include "picture/sculpture.h"

#include "base/core_error.h"
#include "picture/bit_rows.h"
#include "picture/work_picture.h"

#include <algorithm>
#include <string>

void CSculpture::Sculpture(unsigned int width, unsigned int height, unsigned long size,
                           const unsigned char *rows) {
    size_t rowBytes = WorkPicture::RowBytes(width);
    unsigned long long needed = static_cast<unsigned long long>(rowBytes) * height;
    if (size < needed)
        throw CoreError("A buffer of " + std::to_string(size) + " bytes is too short for a " +
                        std::to_string(width) + " x " + std::to_string(height) + " picture");
    // Work on a copy framed by a blank byte on each side and a blank row above and below, with
    // the bits past the width clear: the outside and the padding are paper.
    size_t stride = rowBytes + 2;
    std::vector<uint8_t> ink(stride * (size_t(height) + 2), 0);
    uint8_t padding = PaddingMask(width);
    for (size_t r = 0; r < height; ++r) {
        uint8_t *framed = ink.data() + (r + 1) * stride + 1;
        std::copy(rows + r * rowBytes, rows + (r + 1) * rowBytes, framed);
        framed[rowBytes - 1] &= static_cast<uint8_t>(~padding);
    }
    m_result.assign(needed, 0);
    for (size_t r = 0; r < height; ++r) {
        const uint8_t *here = ink.data() + (r + 1) * stride + 1;
        const uint8_t *up = here - stride;
        const uint8_t *down = here + stride;
        uint8_t *out = m_result.data() + r * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i) {
            // A pixel is inside the stroke when all four neighbours are ink.
            unsigned int leftInk = (here[i] >> 1) | ((here[i - 1] & 1u) << 7);
            unsigned int rightInk = ((here[i] << 1) & 0xFFu) | (here[i + 1] >> 7);
            unsigned int inside = up[i] & down[i] & leftInk & rightInk;
            out[i] = static_cast<uint8_t>(here[i] & ~inside);
        }
    }
}
