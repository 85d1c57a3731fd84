// Plain, pixel-by-pixel versions of the engine's rules, written from the rules
// themselves, to check the fast paths and the compressed format against.
#ifndef RUNEPLOT_TESTS_ENGINE_REFERENCE_ENGINE_H
#define RUNEPLOT_TESTS_ENGINE_REFERENCE_ENGINE_H

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Monochrome scan of a packed picture of `declared` bytes, one pixel at a time.
Bytes ReferenceScan(const Bytes &picture, uint32_t width, uint32_t height, uint8_t scanMode,
                    uint8_t bitOrder);

// Decodes run-length compressed data by the decoding rule; nullopt when a token
// is cut short.
std::optional<Bytes> DecodeRuns(const Bytes &compressed);

// `size` random bytes with a share of 0x00 and 0xFF so that short runs occur.
Bytes RandomBytes(std::mt19937 &rng, size_t size);

#endif
