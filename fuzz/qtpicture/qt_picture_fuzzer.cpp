// Feeds fuzzer-chosen bytes to DecodePicture (every format Qt reads, with our checks of the
// data against the file), twice, and checks what ../picture/picture_harness.h checks of
// every decoder.
#include "../picture/picture_harness.h"

#include "picture/picture_checks.h"
#include "picture/picture_decode.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <cstdint>

namespace {

const PictureDecoder kQtFormats = {"qt picture fuzzer", DecodePicture, kMaxPictureFileSide,
                                   (long long)kMaxPictureFileSide *kMaxPictureFileSide};

// Pictures of millions of pixels take the same paths as small ones, at a hundredth of
// the speed; the size limits themselves are unit-tested.
bool DeclaresHugePicture(const QByteArray &bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.format() == "gif" ? GifScreenSize(bytes) : reader.size();
    return (long long)size.width() * size.height() > (1LL << 20);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    // Qt finds its image plugins (GIF, JPEG, ICO) through the application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.startsWith("BM") || DeclaresHugePicture(bytes))
        return 0; // BMP has a fuzzer of its own
    DecodeTwiceChecked(kQtFormats, data, size);
    return 0;
}
