// Packed test pictures drawn as text, and a pixel-by-pixel reference tracer.
#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

struct Segment {
    uint32_t x0, y0, x1, y1;
    bool operator==(const Segment &o) const {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};

inline std::ostream &operator<<(std::ostream &out, const Segment &s) {
    return out << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ")";
}

inline uint32_t rowBytes(uint32_t width) {
    return (width + 7) / 8;
}

// Rows of '#' (set) and '.' (clear), all as wide as the first. `padding`
// fills the bits beyond the width, which hold no pixel.
inline std::vector<uint8_t> packRows(const std::vector<std::string> &rows, bool padding = false) {
    const uint32_t width = rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size());
    std::vector<uint8_t> packed(rowBytes(width) * rows.size(), 0);
    for (size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].size() != width)
            throw std::invalid_argument("test picture rows differ in width");
        for (uint32_t x = 0; x < rowBytes(width) * 8; ++x) {
            const bool set = x < width ? rows[y][x] == '#' : padding;
            if (set)
                packed[y * rowBytes(width) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return packed;
}

// Looks at every pixel on its own; bits beyond the width are ignored.
inline std::vector<Segment> referenceTrace(const std::vector<uint8_t> &packed, uint32_t width,
                                           uint32_t height) {
    std::vector<Segment> segments;
    for (uint32_t y = 0; y < height; ++y) {
        const auto pixel = [&](uint32_t x) {
            return (packed[y * rowBytes(width) + x / 8] & (0x80 >> (x % 8))) != 0;
        };
        for (uint32_t x = 0; x < width;) {
            if (!pixel(x)) {
                ++x;
                continue;
            }
            uint32_t end = x;
            while (end + 1 < width && pixel(end + 1))
                ++end;
            segments.push_back({x, y, end, y});
            x = end + 1;
        }
    }
    return segments;
}
