// The GIF check: walks the blocks up to the first image and decodes its LZW codes far
// enough to count the pixels and see every colour index, without building the picture.
#include "picture/picture_checks.h"

#include <cstdint>
#include <vector>

namespace {

std::string Text(long long value) {
    return std::to_string(value);
}

// Reads the bytes of one image's data sub-blocks as a stream of bits, least significant
// first.
class SubBlockBits {
  public:
    SubBlockBits(const QByteArray &bytes, qsizetype at) : bytes_(bytes), at_(at) {}

    /// The next code of `width` bits, or -1 when the data ends first.
    int Code(int width) {
        while (count_ < width) {
            const int byte = NextByte();
            if (byte < 0)
                return -1;
            bits_ |= uint32_t(byte) << count_;
            count_ += 8;
        }
        const int code = int(bits_ & ((1u << width) - 1));
        bits_ >>= width;
        count_ -= width;
        return code;
    }

  private:
    int NextByte() {
        while (left_ == 0) {
            if (ended_ || at_ >= bytes_.size())
                return -1;
            left_ = uint8_t(bytes_[at_++]);
            if (left_ == 0)
                ended_ = true;
        }
        if (at_ >= bytes_.size())
            return -1;
        --left_;
        return uint8_t(bytes_[at_++]);
    }

    const QByteArray &bytes_;
    qsizetype at_;
    int left_ = 0;
    bool ended_ = false;
    uint32_t bits_ = 0;
    int count_ = 0;
};

struct GifReader {
    const QByteArray &bytes;
    qsizetype at = 0;

    bool Has(qsizetype count) const { return at + count <= bytes.size(); }
    int Byte() { return uint8_t(bytes[at++]); }
    int Word() {
        const int low = Byte();
        return low | Byte() << 8;
    }
    // Skips sub-blocks up to their terminator; false when the file ends first.
    bool SkipSubBlocks() {
        for (;;) {
            if (!Has(1))
                return false;
            const int size = Byte();
            if (size == 0)
                return true;
            if (!Has(size))
                return false;
            at += size;
        }
    }
};

// Decodes the LZW stream of a frame of `pixels` pixels; returns the reason it falls short.
std::string CheckLzw(SubBlockBits &bits, int minCodeSize, long long pixels, int width,
                     int tableColours) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::vector<int> prefix(4096), length(4096);
    std::vector<uint8_t> first(4096);
    for (int code = 0; code < clear; ++code) {
        first[size_t(code)] = uint8_t(code);
        length[size_t(code)] = 1;
    }
    int next = clear + 2;
    int codeWidth = minCodeSize + 1;
    int previous = -1;
    long long done = 0;
    const auto shortBy = [&]() {
        return "the GIF image data ends after " + Text(done / width) + " of " +
               Text(pixels / width) + " rows";
    };
    while (done < pixels) {
        const int code = bits.Code(codeWidth);
        if (code < 0 || code == end)
            return shortBy();
        if (code == clear) {
            next = clear + 2;
            codeWidth = minCodeSize + 1;
            previous = -1;
            continue;
        }
        if (previous < 0 && code > clear)
            return "the GIF image data is corrupt (code " + Text(code) + " before any pixel)";
        if (code > next || (code == next && next >= 4096))
            return "the GIF image data is corrupt (code " + Text(code) + " is not defined)";
        if (code < clear && code >= tableColours)
            return "the GIF image uses colour index " + Text(code) +
                   ", beyond its colour table of " + Text(tableColours) + " colours";
        if (previous >= 0 && next < 4096) {
            prefix[size_t(next)] = previous;
            first[size_t(next)] = first[size_t(previous)];
            length[size_t(next)] = length[size_t(previous)] + 1;
            ++next;
            if (next == (1 << codeWidth) && codeWidth < 12)
                ++codeWidth;
        }
        done += length[size_t(code)];
        previous = code;
    }
    return {};
}

} // namespace

QSize GifScreenSize(const QByteArray &bytes) {
    if (bytes.size() < 10)
        return {};
    const auto word = [&bytes](int at) { return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8; };
    return QSize(word(6), word(8));
}

std::string CheckGifData(const QByteArray &bytes, const QImage &) {
    GifReader in{bytes};
    if (!in.Has(13))
        return "the GIF file ends inside its header";
    in.at = 10;
    const int screenFlags = in.Byte();
    in.at = 13;
    int globalColours = 0;
    if (screenFlags & 0x80) {
        globalColours = 2 << (screenFlags & 7);
        if (!in.Has(3 * globalColours))
            return "the GIF file ends inside its colour table";
        in.at += 3 * globalColours;
    }
    for (;;) {
        if (!in.Has(1))
            return "the GIF file ends before its first image";
        const int block = in.Byte();
        if (block == 0x21) {
            if (!in.Has(1) || (in.Byte(), !in.SkipSubBlocks()))
                return "the GIF file ends inside an extension block";
            continue;
        }
        if (block == 0x3B)
            return "the GIF file holds no image";
        if (block != 0x2C)
            return "the GIF file holds an unknown block (" + Text(block) + ") before its image";
        break;
    }
    if (!in.Has(9))
        return "the GIF file ends inside its image descriptor";
    in.at += 4;
    const int width = in.Word();
    const int height = in.Word();
    const int imageFlags = in.Byte();
    int colours = globalColours;
    if (imageFlags & 0x80) {
        colours = 2 << (imageFlags & 7);
        if (!in.Has(3 * colours))
            return "the GIF file ends inside its image's colour table";
        in.at += 3 * colours;
    }
    if (!in.Has(1))
        return "the GIF file ends before its image data";
    const int minCodeSize = in.Byte();
    if (minCodeSize < 1 || minCodeSize > 8)
        return "the GIF image data has an invalid code size (" + Text(minCodeSize) + ")";
    if (colours == 0)
        return "the GIF file has no colour table";
    if (width == 0 || height == 0)
        return {};
    SubBlockBits bits(bytes, in.at);
    return CheckLzw(bits, minCodeSize, (long long)width * height, width, colours);
}
