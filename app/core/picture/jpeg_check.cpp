// The JPEG check: walks the markers from start to end of image and decodes the Huffman
// codes of the scans it can (sequential, and progressive first scans) far enough to count
// the blocks they hold, without building the picture.
#include "picture/picture_checks.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

std::string Text(long long value) {
    return std::to_string(value);
}

struct HuffmanTable {
    bool defined = false;
    // For each code length 1 to 16: the first code, the number of codes, and the index
    // of the first code's symbol.
    std::array<int, 17> firstCode{}, count{}, firstSymbol{};
    std::vector<uint8_t> symbols;
};

struct Component {
    int id = 0, h = 1, v = 1;
    int dcTable = 0, acTable = 0;
};

struct Frame {
    int marker = 0; // 0 until the frame header is read
    int width = 0, height = 0;
    int hMax = 1, vMax = 1;
    std::vector<Component> components;
    bool Progressive() const { return marker == 0xC2; }
    bool Huffman() const { return marker == 0xC0 || marker == 0xC1 || marker == 0xC2; }
};

// The entropy-coded bits of one scan: stuffed 0xFF 0x00 gives 0xFF, and any other marker
// ends the data.
class ScanBits {
  public:
    ScanBits(const QByteArray &bytes, qsizetype at) : bytes_(bytes), at_(at) {}

    /// The next bit, or -1 at the end of the data.
    int Bit() {
        if (count_ == 0) {
            if (at_ >= bytes_.size())
                return -1;
            const uint8_t byte = uint8_t(bytes_[at_]);
            if (byte == 0xFF) {
                if (at_ + 1 >= bytes_.size() || bytes_[at_ + 1] != 0)
                    return -1;
                at_ += 2;
            } else {
                ++at_;
            }
            byte_ = byte;
            count_ = 8;
        }
        --count_;
        return (byte_ >> count_) & 1;
    }

    /// The next `n` bits as a number, or -1 at the end of the data.
    int Bits(int n) {
        int value = 0;
        for (int i = 0; i < n; ++i) {
            const int bit = Bit();
            if (bit < 0)
                return -1;
            value = value << 1 | bit;
        }
        return value;
    }

    /// The symbol of the next code, -1 at the end of the data, -2 for a code not in the
    /// table.
    int Symbol(const HuffmanTable &table) {
        int code = 0;
        for (int length = 1; length <= 16; ++length) {
            const int bit = Bit();
            if (bit < 0)
                return -1;
            code = code << 1 | bit;
            const int offset = code - table.firstCode[size_t(length)];
            if (offset >= 0 && offset < table.count[size_t(length)])
                return table.symbols[size_t(table.firstSymbol[size_t(length)] + offset)];
        }
        return -2;
    }

    /// Drops the bits left in the byte and takes a restart marker; false without one.
    bool Restart() {
        count_ = 0;
        if (at_ + 1 >= bytes_.size() || uint8_t(bytes_[at_]) != 0xFF ||
            (uint8_t(bytes_[at_ + 1]) & 0xF8) != 0xD0)
            return false;
        at_ += 2;
        return true;
    }

    qsizetype At() const { return at_; }

  private:
    const QByteArray &bytes_;
    qsizetype at_;
    uint8_t byte_ = 0;
    int count_ = 0;
};

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

struct Scan {
    std::vector<const Component *> components;
    int start = 0, end = 63, high = 0;
};

enum class BlockResult { Done, Ended, BadCode };

class ScanDecoder {
  public:
    ScanDecoder(ScanBits &bits, const Frame &frame, const Scan &scan,
                const std::array<HuffmanTable, 4> &dc, const std::array<HuffmanTable, 4> &ac)
        : bits_(bits), frame_(frame), scan_(scan), dc_(dc), ac_(ac) {}

    /// Whether the scan's tables are all there (libjpeg falls back on its own).
    bool HasTables() const {
        for (const Component *c : scan_.components) {
            if (scan_.start == 0 && scan_.high == 0 && !dc_[size_t(c->dcTable)].defined)
                return false;
            if (scan_.end > 0 && !ac_[size_t(c->acTable)].defined)
                return false;
        }
        return true;
    }

    BlockResult Block(const Component &c) {
        if (scan_.start == 0) {
            if (frame_.Progressive() && scan_.high > 0)
                return bits_.Bit() < 0 ? BlockResult::Ended : BlockResult::Done;
            const BlockResult dc = Dc(c);
            if (dc != BlockResult::Done || frame_.Progressive())
                return dc;
            return Ac(c, 1);
        }
        return Ac(c, scan_.start);
    }

    void Restart() { eobRun_ = 0; }

  private:
    BlockResult Dc(const Component &c) {
        const int size = bits_.Symbol(dc_[size_t(c.dcTable)]);
        if (size == -2 || size > 16)
            return BlockResult::BadCode;
        if (size < 0 || bits_.Bits(size) < 0)
            return BlockResult::Ended;
        return BlockResult::Done;
    }

    BlockResult Ac(const Component &c, int k) {
        if (eobRun_ > 0) {
            --eobRun_;
            return BlockResult::Done;
        }
        const HuffmanTable &table = ac_[size_t(c.acTable)];
        while (k <= scan_.end) {
            const int rs = bits_.Symbol(table);
            if (rs == -2)
                return BlockResult::BadCode;
            if (rs < 0)
                return BlockResult::Ended;
            const int run = rs >> 4, size = rs & 15;
            if (size > 0) {
                if (bits_.Bits(size) < 0)
                    return BlockResult::Ended;
                k += run + 1;
            } else if (run == 15) {
                k += 16;
            } else {
                if (frame_.Progressive() && run > 0) {
                    const int extra = bits_.Bits(run);
                    if (extra < 0)
                        return BlockResult::Ended;
                    eobRun_ = (1 << run) - 1 + extra;
                }
                break;
            }
        }
        return BlockResult::Done;
    }

    ScanBits &bits_;
    const Frame &frame_;
    const Scan &scan_;
    const std::array<HuffmanTable, 4> &dc_, &ac_;
    long long eobRun_ = 0;
};

class JpegWalk {
  public:
    JpegWalk(const QByteArray &bytes, const QImage &image) : bytes_(bytes), image_(image) {}

    std::string Run() {
        if (bytes_.size() < 2 || uint8_t(bytes_[0]) != 0xFF || uint8_t(bytes_[1]) != 0xD8)
            return "the JPEG file does not start with a start-of-image marker";
        at_ = 2;
        for (;;) {
            while (at_ < bytes_.size() && uint8_t(bytes_[at_]) != 0xFF)
                ++at_; // stray bytes, as libjpeg skips them
            while (at_ < bytes_.size() && uint8_t(bytes_[at_]) == 0xFF)
                ++at_;
            if (at_ >= bytes_.size())
                return "the JPEG file ends before its end-of-image marker";
            const int marker = uint8_t(bytes_[at_++]);
            if (marker == 0xD9)
                return frame_.marker == 0 ? "the JPEG file has no frame header" : std::string();
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
                continue;
            if (at_ + 2 > bytes_.size())
                return "the JPEG file ends inside a marker segment";
            const int length = Word(at_);
            if (length < 2 || at_ + length > bytes_.size())
                return "the JPEG file ends inside a marker segment";
            const qsizetype body = at_ + 2;
            at_ += length;
            std::string fault;
            if (marker == 0xC4)
                fault = ReadTables(body, at_);
            else if (marker == 0xDD && length >= 4)
                restartInterval_ = Word(body);
            else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC8 && marker != 0xCC)
                fault = ReadFrame(marker, body, at_);
            else if (marker == 0xDA)
                fault = ReadScan(body, at_);
            if (!fault.empty())
                return fault;
        }
    }

  private:
    int Word(qsizetype at) const { return uint8_t(bytes_[at]) << 8 | uint8_t(bytes_[at + 1]); }

    std::string ReadTables(qsizetype at, qsizetype end) {
        while (at < end) {
            if (at + 17 > end)
                return "the JPEG file has a malformed Huffman table";
            const int kind = uint8_t(bytes_[at]) >> 4, id = uint8_t(bytes_[at]) & 15;
            if (kind > 1 || id > 3)
                return "the JPEG file has a malformed Huffman table";
            HuffmanTable &table = (kind == 0 ? dc_ : ac_)[size_t(id)];
            table = HuffmanTable();
            int code = 0, symbols = 0;
            for (int length = 1; length <= 16; ++length) {
                const int count = uint8_t(bytes_[at + length]);
                table.firstCode[size_t(length)] = code;
                table.count[size_t(length)] = count;
                table.firstSymbol[size_t(length)] = symbols;
                code = (code + count) << 1;
                symbols += count;
            }
            at += 17;
            if (at + symbols > end)
                return "the JPEG file has a malformed Huffman table";
            table.symbols.assign(bytes_.begin() + at, bytes_.begin() + at + symbols);
            table.defined = true;
            at += symbols;
        }
        return {};
    }

    std::string ReadFrame(int marker, qsizetype at, qsizetype end) {
        if (frame_.marker != 0)
            return "the JPEG file has a second frame header";
        if (at + 6 > end)
            return "the JPEG file has a malformed frame header";
        frame_.marker = marker;
        frame_.height = Word(at + 1);
        frame_.width = Word(at + 3);
        const int count = uint8_t(bytes_[at + 5]);
        if (count == 0 || at + 6 + 3 * count > end)
            return "the JPEG file has a malformed frame header";
        for (int i = 0; i < count; ++i) {
            const qsizetype c = at + 6 + 3 * i;
            Component component;
            component.id = uint8_t(bytes_[c]);
            component.h = qMax(1, uint8_t(bytes_[c + 1]) >> 4);
            component.v = qMax(1, uint8_t(bytes_[c + 1]) & 15);
            frame_.hMax = qMax(frame_.hMax, component.h);
            frame_.vMax = qMax(frame_.vMax, component.v);
            frame_.components.push_back(component);
        }
        // Turned a quarter by its orientation tag, the picture read is the frame transposed.
        const QSize frame(frame_.width, frame_.height);
        if (frame != image_.size() && frame.transposed() != image_.size())
            return "the JPEG frame header says " + Text(frame_.width) + " x " +
                   Text(frame_.height) + " pixels, the picture read is " + Text(image_.width()) +
                   " x " + Text(image_.height());
        return {};
    }

    std::string ReadScan(qsizetype at, qsizetype end) {
        if (frame_.marker == 0)
            return "the JPEG file has a scan before its frame header";
        const int count = at < end ? uint8_t(bytes_[at]) : 0;
        if (count == 0 || at + 1 + 2 * count + 3 > end)
            return "the JPEG file has a malformed scan header";
        Scan scan;
        for (int i = 0; i < count; ++i) {
            const int id = uint8_t(bytes_[at + 1 + 2 * i]);
            const int tables = uint8_t(bytes_[at + 2 + 2 * i]);
            Component *found = nullptr;
            for (Component &c : frame_.components)
                if (c.id == id)
                    found = &c;
            if (!found || (tables >> 4) > 3 || (tables & 15) > 3)
                return "the JPEG file has a malformed scan header";
            found->dcTable = tables >> 4;
            found->acTable = tables & 15;
            scan.components.push_back(found);
        }
        const qsizetype tail = at + 1 + 2 * count;
        scan.start = uint8_t(bytes_[tail]);
        scan.end = qMin(63, int(uint8_t(bytes_[tail + 1])));
        scan.high = uint8_t(bytes_[tail + 2]) >> 4;
        if (at_ >= bytes_.size() || (uint8_t(bytes_[at_]) == 0xFF && at_ + 1 < bytes_.size() &&
                                     uint8_t(bytes_[at_ + 1]) != 0))
            return "a JPEG scan holds no image data";
        const bool decodable =
            frame_.Huffman() && (!frame_.Progressive() || scan.start == 0 || scan.high == 0);
        if (decodable) {
            const std::string fault = DecodeScan(scan);
            if (!fault.empty())
                return fault;
        }
        SkipEntropyData();
        return {};
    }

    // Counts the scan's blocks as the decoder meets them, in MCUs of the frame's rows.
    std::string DecodeScan(const Scan &scan) {
        ScanBits bits(bytes_, at_);
        ScanDecoder decoder(bits, frame_, scan, dc_, ac_);
        if (!decoder.HasTables())
            return {};
        const bool interleaved = scan.components.size() > 1;
        const Component &single = *scan.components[0];
        // Pixel rows of the frame covered by one row of MCUs.
        const int mcuRowPixels = interleaved ? 8 * frame_.vMax : 8 * frame_.vMax / single.v;
        int perRow, rows;
        if (interleaved) {
            perRow = CeilDiv(frame_.width, 8 * frame_.hMax);
            rows = CeilDiv(frame_.height, 8 * frame_.vMax);
        } else {
            perRow = CeilDiv(CeilDiv(frame_.width * single.h, frame_.hMax), 8);
            rows = CeilDiv(CeilDiv(frame_.height * single.v, frame_.vMax), 8);
        }
        const long long mcus = (long long)perRow * rows;
        for (long long mcu = 0; mcu < mcus; ++mcu) {
            if (restartInterval_ > 0 && mcu > 0 && mcu % restartInterval_ == 0) {
                if (!bits.Restart())
                    return Short(mcu / perRow * mcuRowPixels);
                decoder.Restart();
            }
            for (const Component *c : scan.components) {
                const int blocks = interleaved ? c->h * c->v : 1;
                for (int b = 0; b < blocks; ++b) {
                    const BlockResult result = decoder.Block(*c);
                    if (result == BlockResult::BadCode)
                        return "the JPEG image data is corrupt (a code not in its Huffman "
                               "table) after " +
                               Text(qMin<long long>(mcu / perRow * mcuRowPixels, frame_.height)) +
                               " of " + Text(frame_.height) + " rows";
                    if (result == BlockResult::Ended)
                        return Short(mcu / perRow * mcuRowPixels);
                }
            }
        }
        at_ = bits.At();
        return {};
    }

    std::string Short(long long rows) const {
        return "the JPEG image data ends after " + Text(qMin<long long>(rows, frame_.height)) +
               " of " + Text(frame_.height) + " rows";
    }

    // Moves past the entropy data to the next marker other than a restart.
    void SkipEntropyData() {
        while (at_ + 1 < bytes_.size()) {
            const uint8_t next = uint8_t(bytes_[at_ + 1]);
            if (uint8_t(bytes_[at_]) == 0xFF && next != 0 && next != 0xFF && (next & 0xF8) != 0xD0)
                return;
            ++at_;
        }
        at_ = bytes_.size();
    }

    const QByteArray &bytes_;
    const QImage &image_;
    qsizetype at_ = 0;
    Frame frame_;
    int restartInterval_ = 0;
    std::array<HuffmanTable, 4> dc_, ac_;
};

} // namespace

std::string CheckJpegData(const QByteArray &bytes, const QImage &image) {
    return JpegWalk(bytes, image).Run();
}
