// An encoder written from the compressed font data format, independent of the
// engine: every run of 00 or FF becomes run tokens of at most 65535 bytes,
// every other byte is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void appendRunToken(Bytes &out, uint8_t value, size_t length) {
    out.push_back(value);
    if (length <= 255) {
        out.push_back(static_cast<uint8_t>(length));
    } else {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
    }
}

inline Bytes referenceEncode(const Bytes &raw) {
    Bytes out;
    for (size_t i = 0; i < raw.size();) {
        const uint8_t b = raw[i];
        if (b != 0x00 && b != 0xFF) {
            out.push_back(b);
            ++i;
            continue;
        }
        size_t run = 0;
        while (i + run < raw.size() && raw[i + run] == b)
            ++run;
        i += run;
        for (size_t left = run; left > 0;) {
            const size_t part = left > 65535 ? 65535 : left;
            appendRunToken(out, b, part);
            left -= part;
        }
    }
    return out;
}

// Font-like data: stretches of 00 and FF of chosen lengths between literals.
inline Bytes randomFontBytes(std::mt19937 &rng, size_t pieces, size_t maxRun) {
    Bytes raw;
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<size_t> runLength(1, maxRun);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t p = 0; p < pieces; ++p) {
        switch (kind(rng)) {
        case 0:
            raw.insert(raw.end(), runLength(rng), 0x00);
            break;
        case 1:
            raw.insert(raw.end(), runLength(rng), 0xFF);
            break;
        default:
            raw.push_back(static_cast<uint8_t>(byte(rng)));
        }
    }
    return raw;
}
