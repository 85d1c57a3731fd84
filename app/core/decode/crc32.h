#pragma once
// CRC-32 as zip, PNG and most firmware tools compute it (reflected polynomial
// 0xEDB88320, initial and final value 0xFFFFFFFF): "123456789" gives CBF43926.

#include <cstddef>
#include <cstdint>

uint32_t Crc32(const uint8_t *bytes, size_t count);
