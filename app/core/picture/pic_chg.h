#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// The transformation component: moves, aligns, crops, rotates, mirrors and inverts a
/// monochrome picture held as raw rows (ceil(W/8) bytes per row, top row first, leftmost pixel
/// in the most significant bit, a set bit is WHITE, a clear bit is ink; blank means white).
///
/// Amounts are full unsigned integers, so pictures wider or taller than 255 pixels move by
/// the right amount. A move by the whole size or more leaves a white picture. The bits past
/// the width are treated as white and kept white in the result.
///
/// On a picture without ink the searches answer 0 (left, top), W (right) and H - 1 (bottom,
/// 0 when H is 0), which make every alignment a move by 0; DeleteAllSpace leaves it as it is.
/// Every member works on a picture 0 wide or high.
class PicChg {
  public:
    /// Copies the rows (the buffer stays the caller's). `size` must be at least
    /// ceil(width/8) x height, else CoreError is thrown. `reserved` is always 0 and unused.
    PicChg(const unsigned char *rows, unsigned long size, unsigned int width, unsigned int height,
           unsigned char reserved);

    /// Moves the content n pixels left within the same size; the right is filled white.
    PicChg &operator<<=(unsigned int n);
    /// Moves the content n pixels right within the same size; the left is filled white.
    PicChg &operator>>=(unsigned int n);
    /// Moves the content n pixels up within the same size; the bottom is filled white.
    void MoveToUp(unsigned int n);
    /// Moves the content n pixels down within the same size; the top is filled white.
    void MoveToDown(unsigned int n);
    /// Moves the content n pixels right and widens the picture by exactly n white columns,
    /// so no ink is lost. Throws CoreError when the width would pass 2^31 - 1.
    void ExtendToRight(unsigned int n);
    /// Moves the content n pixels down and heightens the picture by exactly n white rows.
    void ExtendToDown(unsigned int n);

    /// The number of blank columns at the left edge (the column of the leftmost ink).
    unsigned int SearchLeftPos() const;
    /// The number of blank rows at the top edge.
    unsigned int SearchTopPos() const;
    /// One past the column of the rightmost ink: W minus this is the blank columns at the right.
    unsigned int SearchRightPos() const;
    /// The row of the lowest ink: H minus this minus 1 is the blank rows at the bottom.
    unsigned int SearchBottomPos() const;
    /// True when at least one pixel is ink.
    bool HasInk() const;

    /// Crops to the rectangle that just holds the ink; a picture without ink stays as it is.
    void DeleteAllSpace();
    /// k = 1: a quarter turn clockwise, k = 2: counter-clockwise; width and height exchange.
    /// Any other k does nothing.
    void Rotate90270(unsigned char k);
    /// Exchanges top and bottom: row r becomes row H - 1 - r.
    void MirrorVertical();
    /// Exchanges left and right: column c becomes column W - 1 - c.
    void MirrorHorizontal();
    /// With true every pixel becomes the opposite colour; with false nothing happens.
    void ReverseData(bool invert);

    unsigned int GetWidth() const { return m_width; }
    unsigned int GetHeight() const { return m_height; }
    /// Bytes per row of the result: ceil(width / 8).
    unsigned int GetWByte() const { return m_rowBytes; }
    /// The result rows, GetWByte() x GetHeight() bytes; valid until the next change or the
    /// component's end. Null for a picture 0 wide or high.
    const unsigned char *GetBuffPoint() const { return m_rows.empty() ? nullptr : m_rows.data(); }
    /// The size of the result in bytes: GetWByte() x GetHeight().
    unsigned long GetBuffSize() const { return static_cast<unsigned long>(m_rows.size()); }

  private:
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    unsigned int m_rowBytes = 0;
    std::vector<uint8_t> m_rows;

    uint8_t *Row(unsigned int r) { return m_rows.data() + size_t(r) * m_rowBytes; }
    const uint8_t *Row(unsigned int r) const { return m_rows.data() + size_t(r) * m_rowBytes; }
    void ShiftColumns(long long offset, unsigned int newWidth);
    void ShiftRows(long long offset, unsigned int newHeight);
    void Transpose();
    void WhitenPadding();
};
