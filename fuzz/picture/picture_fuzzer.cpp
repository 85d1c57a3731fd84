// Feeds fuzzer-chosen bytes to the BMP decoder, twice, and checks that
//  - the two loads agree exactly (a pixel from memory the file never filled would differ);
//  - a refusal always gives a reason and a picture always has pixels within the limits;
//  - an indexed picture's every index is inside its colour table.
#include "picture/bmp_decode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Fault(const char *what) {
    std::fprintf(stderr, "picture fuzzer: %s\n", what);
    std::abort();
}

bool SameImage(const QImage &a, const QImage &b) {
    if (a.format() != b.format() || a.size() != b.size() || a.colorTable() != b.colorTable())
        return false;
    const int bytes = (a.width() * a.depth() + 7) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(bytes)) != 0)
            return false;
    return true;
}

void CheckIndices(const QImage &image) {
    if (image.format() != QImage::Format_Indexed8)
        return;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[x] >= image.colorCount())
                Fault("an index beyond the colour table");
    }
}

// Pictures of many millions of pixels take seconds each under the sanitizers and take the
// same paths as small ones; the size limit itself is checked by the unit tests.
bool DeclaresHugePicture(const uint8_t *data, size_t size) {
    if (size < 26 || data[14] == 12)
        return false;
    const auto field = [data](size_t at) {
        return static_cast<int32_t>(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 |
                                    uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24);
    };
    const long long width = field(18), height = field(22);
    return std::llabs(width) * std::llabs(height) > (1LL << 20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (DeclaresHugePicture(data, size))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::string firstFault, secondFault;
    const QImage first = DecodeBmp(bytes, firstFault);
    const QImage second = DecodeBmp(bytes, secondFault);
    if (first.isNull() && firstFault.empty())
        Fault("a refusal without a reason");
    if (!first.isNull() && !firstFault.empty())
        Fault("a picture with a reason for refusing it");
    if (firstFault != secondFault)
        Fault("two loads of the same bytes failed differently");
    if (first.isNull())
        return 0;
    if (!SameImage(first, second))
        Fault("two loads of the same bytes gave different pictures");
    if (first.width() < 1 || first.height() < 1 || first.width() > kBmpMaxSide ||
        first.height() > kBmpMaxSide ||
        static_cast<long long>(first.width()) * first.height() > kBmpMaxPixels)
        Fault("a picture outside the size limits");
    if (first.format() == QImage::Format_Mono && first.colorCount() != 2)
        Fault("a monochrome picture without a two-entry table");
    CheckIndices(first);
    return 0;
}
