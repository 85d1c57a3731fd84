#pragma once
// The GBA Mode4 bitmap buffer, built by the driver itself (the engine has no such mode).

#include <QRgb>
#include <QVector>

#include <cstdint>
#include <vector>

/// Largest width or height: they are stored in 16-bit fields.
constexpr int kMode4MaxSide = 0xFFFF;

/// The bitmap buffer, little-endian, width * height + 516 bytes: 256 palette words
/// (r5 | g5 << 5 | b5 << 10 with c5 = c * 31 / 255; missing entries 0), the width and
/// the height as 16-bit words, then the pixel indices, rows from the top, no padding.
/// `indices` holds width * height bytes; width and height are at most kMode4MaxSide.
std::vector<uint8_t> Mode4Buffer(const QVector<QRgb> &palette, int width, int height,
                                 const std::vector<uint8_t> &indices);
