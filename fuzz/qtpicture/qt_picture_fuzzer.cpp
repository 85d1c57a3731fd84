// Feeds fuzzer-chosen bytes to DecodePicture (every format Qt reads, with our checks of the
// data against the file), twice, and checks that
//  - the two loads agree exactly (a pixel from memory the file never filled would differ);
//  - a refusal always gives a reason and a picture never comes with one;
//  - a picture is at least 1 x 1 and within the size limits;
//  - an indexed or 1-bit picture's every index is inside its colour table.
#include "picture/picture_checks.h"
#include "picture/picture_decode.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Fault(const char *what) {
    std::fprintf(stderr, "qt picture fuzzer: %s\n", what);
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
    if (image.format() != QImage::Format_Indexed8 && image.format() != QImage::Format_Mono &&
        image.format() != QImage::Format_MonoLSB)
        return;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelIndex(x, y) >= image.colorCount())
                Fault("an index beyond the colour table");
}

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
    std::string firstFault, secondFault;
    const QImage first = DecodePicture(bytes, firstFault);
    const QImage second = DecodePicture(bytes, secondFault);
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
    if (first.width() < 1 || first.height() < 1 || first.width() > kMaxPictureFileSide ||
        first.height() > kMaxPictureFileSide)
        Fault("a picture outside the size limits");
    CheckIndices(first);
    return 0;
}
