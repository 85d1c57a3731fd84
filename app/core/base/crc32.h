#pragma once
// CRC-32 as zip, PNG and most firmware tools compute it (reflected polynomial
// 0xEDB88320, initial and final value 0xFFFFFFFF): "123456789" gives CBF43926.

#include <cstddef>
#include <cstdint>

uint32_t Crc32(const uint8_t *bytes, size_t count);

/// One step of a CRC-32 over data that comes in parts: start with 0xFFFFFFFF, pass
/// each part in order, and XOR the last result with 0xFFFFFFFF.
uint32_t Crc32Update(uint32_t crc, const uint8_t *bytes, size_t count);
