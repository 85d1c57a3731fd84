#include "picture/bmp_file.h"

#include "core_error.h"
#include "output/formats.h"
#include "picture/work_picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdlib>
#include <string>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kCoreHeaderSize = 12;    // OS/2 1.x: 16-bit width and height
constexpr int kMinInfoHeaderSize = 16; // the shortest header holding width, height and depth

[[noreturn]] void Fail(const char *verb, const QString &path, const std::string &reason) {
    throw CoreError(std::string(verb) + " \"" + path.toStdString() + "\": " + reason);
}

unsigned int ReadLE(const QByteArray &bytes, int offset, int size) {
    unsigned int value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

// Qt reads a BMP whose pixel data stops short and fills the rest with garbage, so the
// header is checked against the file size first. Returns an empty text when it is sound.
std::string HeaderFault(const QByteArray &file) {
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
        return "not a BMP file";
    if (file.size() < kFileHeaderSize + 4)
        return "file is truncated";
    unsigned int dataOffset = ReadLE(file, 10, 4);
    unsigned int headerSize = ReadLE(file, kFileHeaderSize, 4);
    if (headerSize != kCoreHeaderSize && headerSize < kMinInfoHeaderSize)
        return "not a BMP file";
    if (file.size() < kFileHeaderSize + static_cast<qint64>(qMin(headerSize, 40u)))
        return "file is truncated";
    long long width, height;
    unsigned int depth, compression = 0;
    if (headerSize == kCoreHeaderSize) {
        width = ReadLE(file, 18, 2);
        height = ReadLE(file, 20, 2);
        depth = ReadLE(file, 24, 2);
    } else {
        width = static_cast<int32_t>(ReadLE(file, 18, 4));
        height = static_cast<int32_t>(ReadLE(file, 22, 4));
        depth = ReadLE(file, 28, 2);
        if (headerSize >= 20)
            compression = ReadLE(file, 30, 4);
    }
    if (dataOffset > static_cast<unsigned long long>(file.size()))
        return "file is truncated";
    // Uncompressed rows (plain or bit fields) have a fixed size: rows padded to 4 bytes.
    bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (uncompressed && width > 0 && depth > 0 && depth <= 32) {
        unsigned long long rowBytes =
            ((static_cast<unsigned long long>(width) * depth + 31) / 32) * 4;
        unsigned long long needed =
            dataOffset + rowBytes * static_cast<unsigned long long>(std::llabs(height));
        if (needed > static_cast<unsigned long long>(file.size()))
            return "file is truncated";
    }
    return {};
}

// Bits per pixel of a file whose header HeaderFault found sound.
unsigned int FileDepth(const QByteArray &file) {
    unsigned int headerSize = ReadLE(file, kFileHeaderSize, 4);
    return headerSize == kCoreHeaderSize ? ReadLE(file, 24, 2) : ReadLE(file, 28, 2);
}

// Qt hands a black and white 1-bit file over with its table possibly swapped and the bits
// inverted; bring it to the monochrome form (index 0 black) with the same colours.
QImage NormalisedBlackWhite(QImage image) {
    if (image.depth() != 1 || image.colorCount() != 2)
        return image;
    QRgb first = image.color(0) & 0xFFFFFF;
    QRgb second = image.color(1) & 0xFFFFFF;
    bool blackWhite = first == 0 && second == 0xFFFFFF;
    bool whiteBlack = first == 0xFFFFFF && second == 0;
    if (!blackWhite && !whiteBlack)
        return image;
    if (image.format() != QImage::Format_Mono)
        image = image.convertToFormat(QImage::Format_Mono);
    if (whiteBlack)
        image.invertPixels();
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return image;
}

} // namespace

QImage ReadBmpFile(const QString &path) {
    QFile file(path);
    if (!file.exists())
        Fail("Cannot open", path, "no such file");
    if (!file.open(QIODevice::ReadOnly))
        Fail("Cannot open", path, file.errorString().toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail("Cannot open", path, file.errorString().toStdString());
    std::string fault = HeaderFault(bytes);
    if (!fault.empty())
        Fail("Cannot open", path, fault);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        Fail("Cannot open", path, "invalid BMP data (" + reader.errorString().toStdString() + ")");
    // Qt widens 2- and 4-bit files to 8 bits; such a picture is in the colour form, which
    // ToIndexed maps to the halftone palette, not an indexed one that keeps its few entries.
    if (image.format() == QImage::Format_Indexed8 && FileDepth(bytes) < 8) {
        image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull())
            Fail("Cannot open", path, "not enough memory");
    }
    return NormalisedBlackWhite(image);
}

void LoadBmpFile(WorkPicture &picture, const QString &path, int kernoFormat) {
    WorkPicture loaded(ReadBmpFile(path));
    if (loaded.Form() != PictureForm::Monochrome && IsMonochromeFormat(kernoFormat))
        loaded.ReduceToMono();
    picture = std::move(loaded);
}

void SaveBmpFile(const WorkPicture &picture, const QString &path) {
    if (picture.IsEmpty())
        Fail("Cannot save", path, "the picture is empty");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        Fail("Cannot save", path, file.errorString().toStdString());
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture.Image())) {
        file.cancelWriting();
        Fail("Cannot save", path, writer.errorString().toStdString());
    }
    if (!file.commit())
        Fail("Cannot save", path, file.errorString().toStdString());
}
