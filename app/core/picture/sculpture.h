#pragma once

#include <cstdint>
#include <vector>

/// The outline component: turns the strokes of a glyph into their outlines.
/// Rows are ceil(W/8) bytes, top row first, leftmost pixel in the most significant bit, and a
/// set bit is INK. An ink pixel stays ink when at least one of its four neighbours is paper or
/// lies outside the picture; every other ink pixel becomes paper, so strokes one or two pixels
/// thick stay as they are. Bits past the width are ignored and come back clear.
class CSculpture {
  public:
    CSculpture() = default;

    /// Computes the outlined picture of width x height from `size` bytes of rows (the buffer
    /// stays the caller's). Throws CoreError when size < ceil(width/8) x height.
    void Sculpture(unsigned int width, unsigned int height, unsigned long size,
                   const unsigned char *rows);

    /// The result, ceil(W/8) x H bytes in the input's layout; valid until the component's end.
    /// Null before the first call and for a picture 0 wide or high.
    const unsigned char *GetBuff() const { return m_result.empty() ? nullptr : m_result.data(); }

  private:
    std::vector<uint8_t> m_result;
};
