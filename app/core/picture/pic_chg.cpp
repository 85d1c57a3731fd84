#include "picture/pic_chg.h"

#include "base/core_error.h"
#include "picture/bit_rows.h"
#include "picture/work_picture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kWhite = 0xFF;

// The column of the first ink pixel of a row, or `width` when the row is blank.
unsigned int FirstInk(const uint8_t *row, unsigned int rowBytes, unsigned int width) {
    for (unsigned int i = 0; i < rowBytes; ++i)
        if (row[i] != kWhite) {
            unsigned int bit = 0;
            while (row[i] & (0x80u >> bit))
                ++bit;
            return std::min(width, i * 8 + bit);
        }
    return width;
}

// One past the column of the last ink pixel of a row, or 0 when the row is blank.
unsigned int PastLastInk(const uint8_t *row, unsigned int rowBytes) {
    for (unsigned int i = rowBytes; i-- > 0;)
        if (row[i] != kWhite) {
            unsigned int bit = 7;
            while (row[i] & (0x80u >> bit))
                --bit;
            return i * 8 + bit + 1;
        }
    return 0;
}

unsigned int CheckedGrowth(unsigned int size, unsigned int n) {
    if (static_cast<unsigned long long>(size) + n > static_cast<unsigned long long>(INT_MAX))
        throw CoreError("The picture cannot grow beyond " + std::to_string(INT_MAX) + " pixels");
    return size + n;
}

} // namespace

PicChg::PicChg(const unsigned char *rows, unsigned long size, unsigned int width,
               unsigned int height, unsigned char /*reserved*/)
    : m_width(width), m_height(height), m_rowBytes(WorkPicture::RowBytes(width)) {
    unsigned long long needed = static_cast<unsigned long long>(m_rowBytes) * height;
    if (size < needed || (rows == nullptr && needed != 0))
        throw CoreError("A buffer of " + std::to_string(rows ? size : 0) +
                        " bytes is too short for a " + std::to_string(width) + " x " +
                        std::to_string(height) + " picture");
    if (needed != 0)
        m_rows.assign(rows, rows + needed);
    WhitenPadding();
}

void PicChg::WhitenPadding() {
    uint8_t padding = PaddingMask(m_width);
    if (padding == 0)
        return;
    for (unsigned int r = 0; r < m_height; ++r)
        Row(r)[m_rowBytes - 1] |= padding;
}

// Every row becomes newWidth wide, destination column c taken from source column c - offset.
void PicChg::ShiftColumns(long long offset, unsigned int newWidth) {
    unsigned int newRowBytes = WorkPicture::RowBytes(newWidth);
    std::vector<uint8_t> shifted(size_t(newRowBytes) * m_height);
    for (unsigned int r = 0; r < m_height; ++r)
        ShiftBits(Row(r), m_rowBytes, shifted.data() + size_t(r) * newRowBytes, newRowBytes, offset,
                  kWhite);
    m_rows.swap(shifted);
    m_width = newWidth;
    m_rowBytes = newRowBytes;
    WhitenPadding(); // ink pushed past the width is lost
}

// The picture becomes newHeight high, destination row r taken from source row r - offset.
void PicChg::ShiftRows(long long offset, unsigned int newHeight) {
    std::vector<uint8_t> shifted(size_t(m_rowBytes) * newHeight, kWhite);
    for (unsigned int r = 0; r < newHeight; ++r) {
        long long from = static_cast<long long>(r) - offset;
        if (m_rowBytes != 0 && from >= 0 && from < static_cast<long long>(m_height))
            std::memcpy(shifted.data() + size_t(r) * m_rowBytes,
                        Row(static_cast<unsigned int>(from)), m_rowBytes);
    }
    m_rows.swap(shifted);
    m_height = newHeight;
}

PicChg &PicChg::operator<<=(unsigned int n) {
    ShiftColumns(-static_cast<long long>(n), m_width);
    return *this;
}

PicChg &PicChg::operator>>=(unsigned int n) {
    ShiftColumns(static_cast<long long>(n), m_width);
    return *this;
}

void PicChg::MoveToUp(unsigned int n) {
    ShiftRows(-static_cast<long long>(n), m_height);
}

void PicChg::MoveToDown(unsigned int n) {
    ShiftRows(static_cast<long long>(n), m_height);
}

void PicChg::ExtendToRight(unsigned int n) {
    ShiftColumns(n, CheckedGrowth(m_width, n));
}

void PicChg::ExtendToDown(unsigned int n) {
    ShiftRows(n, CheckedGrowth(m_height, n));
}

unsigned int PicChg::SearchLeftPos() const {
    unsigned int left = m_width;
    for (unsigned int r = 0; r < m_height && left > 0; ++r)
        left = std::min(left, FirstInk(Row(r), m_rowBytes, m_width));
    return left == m_width ? 0 : left;
}

unsigned int PicChg::SearchRightPos() const {
    unsigned int right = 0;
    for (unsigned int r = 0; r < m_height && right < m_width; ++r)
        right = std::max(right, PastLastInk(Row(r), m_rowBytes));
    return HasInk() ? right : m_width;
}

unsigned int PicChg::SearchTopPos() const {
    for (unsigned int r = 0; r < m_height; ++r)
        if (PastLastInk(Row(r), m_rowBytes) != 0)
            return r;
    return 0;
}

unsigned int PicChg::SearchBottomPos() const {
    for (unsigned int r = m_height; r-- > 0;)
        if (PastLastInk(Row(r), m_rowBytes) != 0)
            return r;
    return m_height == 0 ? 0 : m_height - 1;
}

bool PicChg::HasInk() const {
    return std::any_of(m_rows.begin(), m_rows.end(), [](uint8_t b) { return b != kWhite; });
}

void PicChg::DeleteAllSpace() {
    if (!HasInk())
        return;
    unsigned int left = SearchLeftPos();
    unsigned int right = SearchRightPos();
    unsigned int top = SearchTopPos();
    unsigned int bottom = SearchBottomPos();
    ShiftRows(-static_cast<long long>(top), bottom - top + 1);
    ShiftColumns(-static_cast<long long>(left), right - left);
}

void PicChg::Transpose() {
    // 8 x 8 blocks: source rows 8 b .. 8 b + 7 at byte c become destination rows 8 c .. 8 c + 7
    // at byte b. Rows past the height read as white, so the new padding comes out white.
    // Eight block rows at a time keep both the reads and the writes within a few cache lines.
    constexpr unsigned int kTile = 8;
    unsigned int newWidth = m_height;
    unsigned int newHeight = m_width;
    unsigned int newRowBytes = WorkPicture::RowBytes(newWidth);
    std::vector<uint8_t> turned(size_t(newRowBytes) * newHeight);
    const std::vector<uint8_t> whiteRow(m_rowBytes, kWhite);
    for (unsigned int tile = 0; tile < newRowBytes; tile += kTile) {
        unsigned int tileEnd = std::min(newRowBytes, tile + kTile);
        const uint8_t *rows[kTile * 8];
        for (unsigned int i = 0; i < (tileEnd - tile) * 8; ++i) {
            unsigned int r = tile * 8 + i;
            rows[i] = r < m_height ? Row(r) : whiteRow.data();
        }
        for (unsigned int c = 0; c < m_rowBytes; ++c) {
            unsigned int rowsHere = std::min(8u, newHeight - c * 8);
            uint8_t *out = turned.data() + size_t(c) * 8 * newRowBytes;
            for (unsigned int b = tile; b < tileEnd; ++b) {
                const uint8_t *const *group = rows + (b - tile) * 8;
                uint64_t block = 0;
                for (unsigned int i = 0; i < 8; ++i)
                    block = (block << 8) | group[i][c];
                block = Transpose8x8(block);
                for (unsigned int i = 0; i < rowsHere; ++i)
                    out[size_t(i) * newRowBytes + b] = static_cast<uint8_t>(block >> (56 - 8 * i));
            }
        }
    }
    m_rows.swap(turned);
    m_width = newWidth;
    m_height = newHeight;
    m_rowBytes = newRowBytes;
}

void PicChg::Rotate90270(unsigned char k) {
    // Clockwise is the transpose of the picture turned upside down; counter-clockwise the
    // transpose turned upside down. Row swaps are cheap, mirroring columns is not.
    if (k == 1) {
        MirrorVertical();
        Transpose();
    } else if (k == 2) {
        Transpose();
        MirrorVertical();
    }
}

void PicChg::MirrorVertical() {
    for (unsigned int top = 0, bottom = m_height; top + 1 < bottom; ++top, --bottom)
        std::swap_ranges(Row(top), Row(top) + m_rowBytes, Row(bottom - 1));
}

void PicChg::MirrorHorizontal() {
    // Reversing the bytes and their bits puts the pixels at the end of the row, behind the
    // padding; shifting left by the padding brings them back to column 0.
    long long padding = static_cast<long long>(m_rowBytes) * 8 - m_width;
    std::vector<uint8_t> reversed(m_rowBytes);
    for (unsigned int r = 0; r < m_height; ++r) {
        uint8_t *row = Row(r);
        for (unsigned int i = 0; i < m_rowBytes; ++i)
            reversed[i] = ReverseBits(row[m_rowBytes - 1 - i]);
        ShiftBits(reversed.data(), m_rowBytes, row, m_rowBytes, -padding, kWhite);
    }
}

void PicChg::ReverseData(bool invert) {
    if (!invert)
        return;
    for (uint8_t &byte : m_rows)
        byte = static_cast<uint8_t>(~byte);
    WhitenPadding();
}
