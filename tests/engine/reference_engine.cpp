/*
 * Provides slow reference versions of the engine's monochrome scan and of the run-length decoding,
 * plus a random picture generator, for the tests to compare against. ReferenceScan reads each
 * pixel through Pixel and sets it at its place in the horizontal or the vertical layout; when the
 * bit order is 1 it then reverses every byte. DecodeRuns walks the tokens one at a time and
 * returns nullopt as soon as a token runs past the end. RandomBytes leans toward 0x00 and 0xFF so
 * that runs actually appear.
 */
#include "reference_engine.h"

namespace {

// Mirrors a byte: bit b moves to bit 7 - b, so 0xC0 becomes 0x03.
uint8_t Reverse(uint8_t v) {
    uint8_t r = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (v & (1 << bit))
            r |= static_cast<uint8_t>(0x80 >> bit);
    return r;
}

// Pixel x of row y is bit 7 - x % 8 of the row's byte x / 8, most significant first; widening to
// size_t keeps y * rowBytes from overflowing.
bool Pixel(const Bytes &picture, uint32_t rowBytes, uint32_t x, uint32_t y) {
    return picture[size_t{y} * rowBytes + x / 8] & (0x80 >> (x % 8));
}

} // namespace

Bytes ReferenceScan(const Bytes &picture, uint32_t width, uint32_t height, uint8_t scanMode,
                    uint8_t bitOrder) {
    const uint32_t rowBytes = (width + 7) / 8;
    Bytes out;
    if (scanMode == 0) {
        // Horizontal output has the declared size; padding bits and bytes past the picture stay
        // zero because only real pixels are copied.
        out.assign(picture.size(), 0);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                if (Pixel(picture, rowBytes, x, y))
                    out[size_t{y} * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    } else {
        const uint32_t bands = (height + 7) / 8;
        // Vertical output is one byte per column for each band of 8 rows: a 10x2 picture is one
        // band, 10 bytes.
        out.assign(size_t{bands} * width, 0);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                if (Pixel(picture, rowBytes, x, y))
                    out[size_t{y / 8} * width + x] |= static_cast<uint8_t>(0x80 >> (y % 8));
    }
    // Every bit order other than 1 leaves the bytes as scanned.
    if (bitOrder == 1)
        for (uint8_t &b : out)
            b = Reverse(b);
    return out;
}

std::optional<Bytes> DecodeRuns(const Bytes &compressed) {
    Bytes out;
    for (size_t i = 0; i < compressed.size();) {
        const uint8_t b = compressed[i++];
        // Only 0x00 and 0xFF start a run token; every other byte is a literal.
        if (b != 0x00 && b != 0xFF) {
            out.push_back(b);
            continue;
        }
        if (i >= compressed.size())
            return std::nullopt;
        size_t length = compressed[i++];
        // A length byte of 0 means the next two bytes hold the length, high byte first, so 0x01
        // 0x2C means 300.
        if (length == 0) {
            if (i + 2 > compressed.size())
                return std::nullopt;
            length = size_t{compressed[i]} << 8 | compressed[i + 1];
            i += 2;
        }
        out.insert(out.end(), length, b);
    }
    return out;
}

Bytes RandomBytes(std::mt19937 &rng, size_t size) {
    Bytes bytes(size);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> any(0, 255);
    for (uint8_t &b : bytes) {
        const int kind = pick(rng);
        // Three in ten bytes are 0x00 and two in ten are 0xFF; the other half is uniform over all
        // values.
        b = kind < 3 ? 0x00 : kind < 5 ? 0xFF : static_cast<uint8_t>(any(rng));
    }
    return bytes;
}
