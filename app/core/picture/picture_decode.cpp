#include "picture/picture_decode.h"

#include "picture/bmp_decode.h"
#include "picture/picture_checks.h"

#include <QBuffer>
#include <QImageReader>

QImage DecodePicture(const QByteArray &bytes, std::string &fault) {
    fault.clear();
    if (bytes.startsWith("BM"))
        return DecodeBmp(bytes, fault);
    QByteArray copy = bytes; // shares the data; QBuffer wants a non-const array
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kMaxPictureFileMegabytes);
    if (!reader.canRead()) {
        fault = "not a picture file of a known format";
        return {};
    }
    const QByteArray format = reader.format();
    // Qt's GIF reader makes an image of the logical screen, whatever its frames.
    const QSize size = format == "gif" ? GifScreenSize(bytes) : reader.size();
    if (size.width() > kMaxPictureFileSide || size.height() > kMaxPictureFileSide) {
        fault = "the picture is " + std::to_string(size.width()) + " x " +
                std::to_string(size.height()) + " pixels, more than " +
                std::to_string(kMaxPictureFileSide) + " each way";
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) {
        fault = reader.errorString().toStdString();
        return {};
    }
    if (image.width() > kMaxPictureFileSide || image.height() > kMaxPictureFileSide) {
        fault = "the picture is larger than " + std::to_string(kMaxPictureFileSide) +
                " pixels each way";
        return {};
    }
    fault = CheckPictureData(bytes, format, image);
    if (!fault.empty())
        return {};
    return image;
}
