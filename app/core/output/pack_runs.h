#pragma once
// The run-length coding of the GBA Mode4 bitmap (not the engine's compression).

#include <cstddef>
#include <cstdint>
#include <vector>

/// Packs `count` bytes into groups of: L (literal count, 0..255), L literal bytes,
/// R (repeat count, 0..255) and V (the byte repeated R times). A literal run stops
/// at 255 bytes or where a byte equals the next one; the last input byte starts no
/// run. When the input ends inside a literal run the group closes with R = 0, V = 0.
/// The result is at most floor(3 * count / 2) + 3 bytes.
std::vector<uint8_t> PackRuns(const uint8_t *input, size_t count);
