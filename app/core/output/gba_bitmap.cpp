#include "output/gba_bitmap.h"

#include <algorithm>

namespace {

constexpr int kPaletteEntries = 256;

void PutWord(std::vector<uint8_t> &out, size_t at, uint32_t word) {
    out[at] = static_cast<uint8_t>(word & 0xFF);
    out[at + 1] = static_cast<uint8_t>((word >> 8) & 0xFF);
}

uint32_t Channel5(int c) {
    return static_cast<uint32_t>(c) * 31 / 255;
}

} // namespace

std::vector<uint8_t> Mode4Buffer(const QVector<QRgb> &palette, int width, int height,
                                 const std::vector<uint8_t> &indices) {
    const size_t header = kPaletteEntries * 2 + 4;
    std::vector<uint8_t> out(header + indices.size());
    for (int i = 0; i < kPaletteEntries && i < palette.size(); ++i) {
        const QRgb c = palette[i];
        PutWord(out, static_cast<size_t>(i) * 2,
                Channel5(qRed(c)) | Channel5(qGreen(c)) << 5 | Channel5(qBlue(c)) << 10);
    }
    PutWord(out, kPaletteEntries * 2, static_cast<uint32_t>(width));
    PutWord(out, kPaletteEntries * 2 + 2, static_cast<uint32_t>(height));
    std::copy(indices.begin(), indices.end(), out.begin() + header);
    return out;
}
