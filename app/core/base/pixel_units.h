#pragma once

#include <QtGlobal>

/// The resolution at which a font size in points becomes pixels, as the window's screen had.
constexpr int kDotsPerInch = 96;

/// A font size in points as a pixel height at kDotsPerInch, rounded to the nearest pixel.
inline int PixelsForPoints(double points) {
    return qRound(points * kDotsPerInch / 72.0);
}

/// Bytes that hold `pixels` one-bit pixels packed eight to a byte: ceil(pixels / 8), in the
/// count's own type (a row of a monochrome picture, a band of a column scan).
template <typename Count> constexpr Count RowBytes(Count pixels) {
    return static_cast<Count>(pixels / 8 + (pixels % 8 != 0 ? 1 : 0));
}
