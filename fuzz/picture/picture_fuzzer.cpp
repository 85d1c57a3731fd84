// Feeds fuzzer-chosen bytes to the BMP decoder, twice, and checks what picture_harness.h
// checks of every decoder; also that a monochrome picture has its two-entry table.
#include "picture_harness.h"

#include "picture/bmp_decode.h"

#include <cstdint>
#include <cstdlib>

namespace {

const PictureDecoder kBmp = {"picture fuzzer", DecodeBmp, kBmpMaxSide, kBmpMaxPixels};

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
    const QImage picture = DecodeTwiceChecked(kBmp, data, size);
    if (picture.format() == QImage::Format_Mono && picture.colorCount() != 2)
        PictureFault(kBmp, "a monochrome picture without a two-entry table");
    return 0;
}
