#include "base/level_rows.h"

#include "base/grey_levels.h"

namespace {

// Where pixel x of a row sits: its byte and the shift of its level within that byte.
struct Slot {
    size_t byte;
    int shift;
};

Slot SlotOf(int x, int bits, bool lowFirst) {
    const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
    const int within = static_cast<int>(bit % 8);
    return {bit / 8, lowFirst ? within : 8 - bits - within};
}

} // namespace

size_t LevelRecordBytes(int width, int height, int bits) {
    return static_cast<size_t>(LevelRowBytes(width, bits)) * static_cast<size_t>(height);
}

std::vector<uint8_t> UnpackLevelRows(const uint8_t *rows, int width, int height, int bits,
                                     bool lowFirst) {
    const size_t rowBytes = static_cast<size_t>(LevelRowBytes(width, bits));
    const size_t w = static_cast<size_t>(width);
    const int mask = MaxLevel(bits);
    std::vector<uint8_t> levels(w * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = rows + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const Slot s = SlotOf(x, bits, lowFirst);
            levels[static_cast<size_t>(y) * w + static_cast<size_t>(x)] =
                static_cast<uint8_t>(row[s.byte] >> s.shift & mask);
        }
    }
    return levels;
}

std::vector<uint8_t> PackLevelRows(const std::vector<uint8_t> &levels, int width, int height,
                                   int bits, bool lowFirst) {
    const size_t rowBytes = static_cast<size_t>(LevelRowBytes(width, bits));
    const size_t w = static_cast<size_t>(width);
    const int mask = MaxLevel(bits);
    std::vector<uint8_t> rows(LevelRecordBytes(width, height, bits), 0);
    // Every row puts its pixels in the same places: found once.
    std::vector<Slot> slots(w);
    for (int x = 0; x < width; ++x)
        slots[static_cast<size_t>(x)] = SlotOf(x, bits, lowFirst);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = rows.data() + static_cast<size_t>(y) * rowBytes;
        const uint8_t *from = levels.data() + static_cast<size_t>(y) * w;
        for (size_t x = 0; x < w; ++x) {
            const Slot s = slots[x];
            row[s.byte] = static_cast<uint8_t>(row[s.byte] | (from[x] & mask) << s.shift);
        }
    }
    return rows;
}
