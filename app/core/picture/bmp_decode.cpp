#include "picture/bmp_decode.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12; // OS/2 1.x: 16-bit width and height
constexpr uint32_t kInfoHeaderSize = 40;

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct Layout {
    uint32_t headerSize = 0;
    uint32_t dataOffset = 0;
    long long width = 0;
    long long height = 0; // rows, always positive
    bool topDown = false;
    uint32_t depth = 0;
    uint32_t compression = kRgb;
    uint32_t colours = 0; // entries of the colour table that are used (0 for true colour)
    uint32_t entryBytes = 4;
    uint64_t tableStart = 0;
    uint32_t masks[3] = {0, 0, 0};
};

class Bytes {
  public:
    explicit Bytes(const QByteArray &bytes)
        : data_(reinterpret_cast<const uint8_t *>(bytes.constData())),
          size_(static_cast<uint64_t>(bytes.size())) {}
    uint64_t Size() const { return size_; }
    uint8_t At(uint64_t offset) const { return data_[offset]; }
    const uint8_t *Ptr(uint64_t offset) const { return data_ + offset; }
    uint32_t LE(uint64_t offset, int count) const {
        uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = (value << 8) | data_[offset + static_cast<uint64_t>(i)];
        return value;
    }

  private:
    const uint8_t *data_;
    uint64_t size_;
};

std::string Text(unsigned long long value) {
    return std::to_string(value);
}

bool KnownHeaderSize(uint32_t size) {
    return size == kCoreHeaderSize || (size >= 16 && size <= 64) || size == 108 || size == 124;
}

// Headers of 52 bytes and more hold the bit field masks themselves; a 40-byte header is
// followed by them. The OS/2 2.x header uses compression 3 for something else.
bool HoldsMasks(uint32_t headerSize) {
    return headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124;
}

std::string OffsetFault(uint64_t offset, uint64_t headersEnd) {
    return "pixel data offset " + Text(offset) +
           " points into the header or colour table (which end at " + Text(headersEnd) + ")";
}

std::string ReadLayout(const Bytes &file, Layout &layout) {
    if (file.Size() < 2 || file.At(0) != 'B' || file.At(1) != 'M')
        return "not a BMP file";
    if (file.Size() < kFileHeaderSize + 4)
        return "file is truncated";
    layout.dataOffset = file.LE(10, 4);
    layout.headerSize = file.LE(kFileHeaderSize, 4);
    if (layout.headerSize < kCoreHeaderSize ||
        (layout.headerSize > kCoreHeaderSize && layout.headerSize < 16))
        return "not a BMP file";
    if (!KnownHeaderSize(layout.headerSize))
        return "unknown header size " + Text(layout.headerSize);
    if (layout.dataOffset < kFileHeaderSize + uint64_t(layout.headerSize))
        return OffsetFault(layout.dataOffset, kFileHeaderSize + uint64_t(layout.headerSize));
    if (file.Size() < kFileHeaderSize + layout.headerSize)
        return "file is truncated";
    uint32_t coloursUsed = 0;
    if (layout.headerSize == kCoreHeaderSize) {
        layout.width = file.LE(18, 2);
        layout.height = file.LE(20, 2);
        layout.depth = file.LE(24, 2);
        layout.entryBytes = 3;
    } else {
        layout.width = static_cast<int32_t>(file.LE(18, 4));
        long long height = static_cast<int32_t>(file.LE(22, 4));
        layout.topDown = height < 0;
        layout.height = height < 0 ? -height : height;
        layout.depth = file.LE(28, 2);
        if (layout.headerSize >= 20)
            layout.compression = file.LE(30, 4);
        if (layout.headerSize >= 36)
            coloursUsed = file.LE(46, 4);
    }
    if (layout.width <= 0 || layout.height == 0)
        return "the picture has no pixels (" + std::to_string(layout.width) + " x " +
               std::to_string(layout.height) + ")";
    if (layout.width > kBmpMaxSide || layout.height > kBmpMaxSide ||
        layout.width * layout.height > kBmpMaxPixels)
        return "picture is too large (" + Text(static_cast<unsigned long long>(layout.width)) +
               " x " + Text(static_cast<unsigned long long>(layout.height)) +
               " pixels; the limit is " + Text(kBmpMaxSide) + " pixels a side and " +
               Text(kBmpMaxPixels) + " pixels in all)";

    const uint32_t depth = layout.depth;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 24 &&
        depth != 32)
        return "unsupported depth of " + Text(depth) + " bits per pixel";
    const uint32_t comp = layout.compression;
    const bool sound =
        comp == kRgb || (comp == kRle8 && depth == 8) || (comp == kRle4 && depth == 4) ||
        ((comp == kBitFields || comp == kAlphaBitFields) && (depth == 16 || depth == 32) &&
         (layout.headerSize == kInfoHeaderSize || HoldsMasks(layout.headerSize)));
    if (!sound)
        return "unsupported compression " + Text(comp) + " for " + Text(depth) + " bits per pixel";

    layout.tableStart = kFileHeaderSize + uint64_t(layout.headerSize);
    if (comp == kBitFields || comp == kAlphaBitFields) {
        uint64_t maskAt = kFileHeaderSize + kInfoHeaderSize;
        if (layout.headerSize == kInfoHeaderSize)
            layout.tableStart += comp == kAlphaBitFields ? 16 : 12;
        if (maskAt + 12 > file.Size())
            return "file is truncated";
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = file.LE(maskAt + 4 * uint64_t(i), 4);
    } else if (depth == 16) {
        layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
    } else if (depth == 32) {
        layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF;
    }
    if (depth <= 8) {
        const uint32_t most = 1u << depth;
        layout.colours = coloursUsed == 0 || coloursUsed > most ? most : coloursUsed;
    }
    const uint64_t tableEnd = layout.tableStart + uint64_t(layout.colours) * layout.entryBytes;
    if (tableEnd > file.Size())
        return "file is truncated";
    if (layout.dataOffset < tableEnd)
        return OffsetFault(layout.dataOffset, tableEnd);
    if (layout.dataOffset > file.Size())
        return "file is truncated";
    return {};
}

// The colour index of every pixel, row by row from the top, of a file up to 8 bits deep.
class IndexGrid {
  public:
    explicit IndexGrid(const Layout &layout)
        : width_(static_cast<uint64_t>(layout.width)),
          height_(static_cast<uint64_t>(layout.height)), topDown_(layout.topDown),
          cells_(width_ * height_, 0) {}
    // Row `fileRow` in the order the file stores rows.
    uint8_t *Row(uint64_t fileRow) {
        uint64_t y = topDown_ ? fileRow : height_ - 1 - fileRow;
        return cells_.data() + y * width_;
    }
    const std::vector<uint8_t> &Cells() const { return cells_; }

  private:
    uint64_t width_, height_;
    bool topDown_;
    std::vector<uint8_t> cells_;
};

uint64_t RowBytes(const Layout &layout) {
    return (static_cast<uint64_t>(layout.width) * layout.depth + 31) / 32 * 4;
}

std::string ReadPlainIndices(const Bytes &file, const Layout &layout, IndexGrid &grid) {
    const uint64_t rowBytes = RowBytes(layout);
    if (layout.dataOffset + rowBytes * static_cast<uint64_t>(layout.height) > file.Size())
        return "file is truncated";
    const uint32_t depth = layout.depth;
    const uint32_t perByte = 8 / depth;
    const uint8_t mask = static_cast<uint8_t>((1u << depth) - 1);
    for (uint64_t r = 0; r < static_cast<uint64_t>(layout.height); ++r) {
        const uint8_t *source = file.Ptr(layout.dataOffset + r * rowBytes);
        uint8_t *row = grid.Row(r);
        for (uint64_t x = 0; x < static_cast<uint64_t>(layout.width); ++x) {
            uint32_t shift = 8 - depth * (1 + static_cast<uint32_t>(x % perByte));
            row[x] = static_cast<uint8_t>((source[x / perByte] >> shift) & mask);
        }
    }
    return {};
}

// RLE8 and RLE4: pairs of (count, colour) runs and escapes (end of line, end of picture,
// move, a literal run padded to a whole 16-bit word).
std::string ReadRunIndices(const Bytes &file, const Layout &layout, IndexGrid &grid) {
    const bool four = layout.compression == kRle4;
    const uint64_t width = static_cast<uint64_t>(layout.width);
    const uint64_t height = static_cast<uint64_t>(layout.height);
    const std::string pastRow = "RLE data runs past the end of a row";
    const std::string pastEnd = "RLE data runs past the last row";
    uint64_t at = layout.dataOffset, x = 0, y = 0;
    for (;;) {
        if (at + 2 > file.Size())
            return y >= height ? std::string() : "RLE data ends early";
        const uint8_t first = file.At(at), second = file.At(at + 1);
        at += 2;
        if (first > 0) {
            if (y >= height)
                return pastEnd;
            if (x + first > width)
                return pastRow;
            uint8_t *row = grid.Row(y);
            for (uint32_t i = 0; i < first; ++i)
                row[x + i] =
                    four ? static_cast<uint8_t>(i % 2 ? second & 0x0F : second >> 4) : second;
            x += first;
            continue;
        }
        if (second == 0) { // end of line
            if (y >= height)
                return pastEnd;
            x = 0;
            ++y;
        } else if (second == 1) { // end of picture
            return {};
        } else if (second == 2) { // move right and up
            if (at + 2 > file.Size())
                return "RLE data ends early";
            x += file.At(at);
            y += file.At(at + 1);
            at += 2;
            if (x > width || y > height || (y == height && x > 0))
                return "RLE move leaves the picture";
        } else { // literal pixels
            const uint64_t count = second;
            const uint64_t bytes = four ? (count + 1) / 2 : count;
            const uint64_t padded = (bytes + 1) / 2 * 2;
            if (at + padded > file.Size())
                return "RLE data ends early";
            if (y >= height)
                return pastEnd;
            if (x + count > width)
                return pastRow;
            uint8_t *row = grid.Row(y);
            for (uint64_t i = 0; i < count; ++i) {
                const uint8_t byte = file.At(at + (four ? i / 2 : i));
                row[x + i] = four ? static_cast<uint8_t>(i % 2 ? byte & 0x0F : byte >> 4) : byte;
            }
            x += count;
            at += padded;
        }
    }
}

QVector<QRgb> ColourTable(const Bytes &file, const Layout &layout) {
    QVector<QRgb> table;
    for (uint32_t i = 0; i < layout.colours; ++i) {
        const uint64_t at = layout.tableStart + uint64_t(i) * layout.entryBytes;
        table.append(qRgb(file.At(at + 2), file.At(at + 1), file.At(at)));
    }
    return table;
}

// A 1-bit picture in the monochrome form; black and white come as the table {black, white}.
QImage MonoImage(const IndexGrid &grid, const Layout &layout, QVector<QRgb> table) {
    const int width = static_cast<int>(layout.width), height = static_cast<int>(layout.height);
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const bool swapped = table[0] == white && table[1] == black;
    if (swapped)
        table = {black, white};
    QImage image(width, height, QImage::Format_Mono);
    if (image.isNull())
        return image;
    image.setColorTable(table);
    image.fill(0u);
    const std::vector<uint8_t> &cells = grid.Cells();
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        const uint8_t *row = cells.data() + uint64_t(y) * uint64_t(width);
        for (int x = 0; x < width; ++x)
            if ((row[x] != 0) != swapped)
                line[x / 8] = static_cast<uchar>(line[x / 8] | (0x80 >> (x % 8)));
    }
    return image;
}

QImage IndexedImage(const IndexGrid &grid, const Layout &layout, const QVector<QRgb> &table) {
    const int width = static_cast<int>(layout.width), height = static_cast<int>(layout.height);
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), grid.Cells().data() + uint64_t(y) * uint64_t(width),
                    static_cast<size_t>(width));
    return image;
}

QImage ColourImageOfIndices(const IndexGrid &grid, const Layout &layout,
                            const QVector<QRgb> &table) {
    const int width = static_cast<int>(layout.width), height = static_cast<int>(layout.height);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uint8_t *row = grid.Cells().data() + uint64_t(y) * uint64_t(width);
        for (int x = 0; x < width; ++x)
            line[x] = table[row[x]];
    }
    return image;
}

// One channel of a bit field pixel, scaled to 0..255.
struct Channel {
    uint32_t mask = 0, shift = 0, most = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        most = mask >> shift;
    }
    int Of(uint32_t pixel) const {
        if (most == 0)
            return 0;
        return static_cast<int>(uint64_t((pixel & mask) >> shift) * 255 / most);
    }
};

std::string ReadTrueColour(const Bytes &file, const Layout &layout, QImage &image) {
    const uint64_t rowBytes = RowBytes(layout);
    const uint64_t height = static_cast<uint64_t>(layout.height);
    if (layout.dataOffset + rowBytes * height > file.Size())
        return "file is truncated";
    const int width = static_cast<int>(layout.width);
    image = QImage(width, static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return "not enough memory";
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
    const uint32_t pixelBytes = layout.depth / 8;
    for (uint64_t r = 0; r < height; ++r) {
        const uint64_t y = layout.topDown ? r : height - 1 - r;
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(static_cast<int>(y)));
        const uint64_t rowAt = layout.dataOffset + r * rowBytes;
        for (int x = 0; x < width; ++x) {
            const uint64_t at = rowAt + uint64_t(x) * pixelBytes;
            if (pixelBytes == 3) {
                line[x] = qRgb(file.At(at + 2), file.At(at + 1), file.At(at));
            } else {
                const uint32_t pixel = file.LE(at, static_cast<int>(pixelBytes));
                line[x] = qRgb(red.Of(pixel), green.Of(pixel), blue.Of(pixel));
            }
        }
    }
    return {};
}

} // namespace

QImage DecodeBmp(const QByteArray &bytes, std::string &fault) {
    const Bytes file(bytes);
    Layout layout;
    fault = ReadLayout(file, layout);
    if (!fault.empty())
        return {};
    QImage image;
    if (layout.depth > 8) {
        fault = ReadTrueColour(file, layout, image);
        return fault.empty() ? image : QImage();
    }
    IndexGrid grid(layout);
    fault = layout.compression == kRgb ? ReadPlainIndices(file, layout, grid)
                                       : ReadRunIndices(file, layout, grid);
    if (!fault.empty())
        return {};
    for (uint8_t index : grid.Cells())
        if (index >= layout.colours) {
            fault = "colour index " + Text(index) + " is beyond the colour table of " +
                    Text(layout.colours) + " entries";
            return {};
        }
    const QVector<QRgb> table = ColourTable(file, layout);
    if (layout.depth == 1 && table.size() == 2)
        image = MonoImage(grid, layout, table);
    else if (layout.depth == 8)
        image = IndexedImage(grid, layout, table);
    else
        image = ColourImageOfIndices(grid, layout, table);
    if (image.isNull())
        fault = "not enough memory";
    return image;
}
