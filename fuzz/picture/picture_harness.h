#pragma once
// What every picture fuzzer checks of its decoder: the fuzzer's bytes decoded twice must
//  - agree exactly (a pixel from memory the file never filled would differ);
//  - give a reason for every refusal, and none with a picture;
//  - give a picture of at least 1 x 1 within the decoder's size limits;
//  - give an indexed or 1-bit picture whose every index is inside its colour table.
// A fault is reported on stderr and aborts, which the fuzzer takes as a crash.

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

/// A decoder under test and its limits.
struct PictureDecoder {
    const char *fuzzer; ///< names the fuzzer in its fault messages
    QImage (*decode)(const QByteArray &bytes, std::string &fault);
    long long maxSide;
    long long maxPixels;
};

[[noreturn]] inline void PictureFault(const PictureDecoder &decoder, const char *what) {
    std::fprintf(stderr, "%s: %s\n", decoder.fuzzer, what);
    std::abort();
}

inline bool SameImage(const QImage &a, const QImage &b) {
    if (a.format() != b.format() || a.size() != b.size() || a.colorTable() != b.colorTable())
        return false;
    const int bytes = (a.width() * a.depth() + 7) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(bytes)) != 0)
            return false;
    return true;
}

inline void CheckIndices(const PictureDecoder &decoder, const QImage &image) {
    const bool indexed = image.format() == QImage::Format_Indexed8;
    if (!indexed && image.format() != QImage::Format_Mono &&
        image.format() != QImage::Format_MonoLSB)
        return;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if ((indexed ? line[x] : image.pixelIndex(x, y)) >= image.colorCount())
                PictureFault(decoder, "an index beyond the colour table");
    }
}

/// Decodes `data` twice and checks the loads (aborting at the first fault); the picture,
/// null when the decoder refused the bytes.
inline QImage DecodeTwiceChecked(const PictureDecoder &decoder, const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::string firstFault, secondFault;
    const QImage first = decoder.decode(bytes, firstFault);
    const QImage second = decoder.decode(bytes, secondFault);
    if (first.isNull() && firstFault.empty())
        PictureFault(decoder, "a refusal without a reason");
    if (!first.isNull() && !firstFault.empty())
        PictureFault(decoder, "a picture with a reason for refusing it");
    if (firstFault != secondFault)
        PictureFault(decoder, "two loads of the same bytes failed differently");
    if (first.isNull())
        return first;
    if (!SameImage(first, second))
        PictureFault(decoder, "two loads of the same bytes gave different pictures");
    if (first.width() < 1 || first.height() < 1 || first.width() > decoder.maxSide ||
        first.height() > decoder.maxSide ||
        static_cast<long long>(first.width()) * first.height() > decoder.maxPixels)
        PictureFault(decoder, "a picture outside the size limits");
    CheckIndices(decoder, first);
    return first;
}
