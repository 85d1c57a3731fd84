// Run-length compression: runs of 0x00 and 0xFF become tokens, every other byte stays.
#include <bitweave/Matrix.h>

#include <algorithm>
#include <cstring>

#include "engine_internal.h"

using namespace bitweave_detail;

namespace {

constexpr uint32_t kLongestToken = 65535;

// Token writers feed a sink: a counter (first pass), a raw buffer (second pass)
// or a caller's vector, so the token layout is written down once.
struct CountingSink {
    uint64_t count = 0;
    void operator()(uint8_t) { ++count; }
};

struct BufferSink {
    uint8_t *next;
    void operator()(uint8_t b) { *next++ = b; }
};

struct VectorSink {
    std::vector<uint8_t> &out;
    void operator()(uint8_t b) { out.push_back(b); }
};

// One run as tokens: value and count byte (1..255), or value, 00, high, low
// (256..65535); longer runs continue in further tokens of at most 65535.
template <class Sink> void WriteRun(Sink &sink, uint8_t value, uint64_t length) {
    while (length > 0) {
        const uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(length, kLongestToken));
        sink(value);
        if (part <= 255) {
            sink(static_cast<uint8_t>(part));
        } else {
            sink(0);
            sink(static_cast<uint8_t>(part >> 8));
            sink(static_cast<uint8_t>(part));
        }
        length -= part;
    }
}

// End of the run of `value` starting at `begin`, eight bytes at a time.
size_t RunEnd(const uint8_t *data, size_t begin, size_t size, uint8_t value) {
    const uint64_t pattern = value ? ~uint64_t{0} : 0;
    size_t end = begin;
    for (uint64_t word; end + 8 <= size; end += 8) {
        std::memcpy(&word, data + end, 8);
        if (word != pattern)
            break;
    }
    while (end < size && data[end] == value)
        ++end;
    return end;
}

template <class Sink> void Encode(const uint8_t *data, size_t size, Sink &sink) {
    for (size_t i = 0; i < size;) {
        const uint8_t value = data[i];
        if (value == 0x00 || value == 0xFF) {
            const size_t end = RunEnd(data, i, size, value);
            WriteRun(sink, value, end - i);
            i = end;
        } else {
            sink(value);
            ++i;
        }
    }
}

} // namespace

void Matrix::InsertCompressData(std::vector<uint8_t> &out, uint8_t value, uint32_t length) {
    VectorSink sink{out};
    WriteRun(sink, value, length);
}

bool Matrix::Compress() {
    if (CompressReady)
        return true;
    if (!CreativeOutData())
        return false;
    // Two passes (measure, then write) need no growing list and cannot throw.
    CountingSink counter;
    Encode(OutBuff, BuffSize, counter);
    FreeBytes(CompressBuff);
    CompressBuff = AllocateBytes(counter.count);
    if (!CompressBuff) {
        CompressBuffSize = 0;
        ErrorInfo |= kErrorCompress;
        return false;
    }
    CompressBuffSize = static_cast<uint32_t>(counter.count);
    ErrorInfo &= ~kErrorCompress;
    BufferSink writer{CompressBuff};
    Encode(OutBuff, BuffSize, writer);
    CompressReady = true;
    return true;
}
