#include "picture/bmp_file.h"

#include "base/core_error.h"
#include "base/formats.h"
#include "files/read_file.h"
#include "files/write_file.h"
#include "picture/bmp_decode.h"
#include "picture/work_picture.h"

#include <QBuffer>
#include <QImageWriter>

#include <string>

namespace {

// A true-colour picture of the largest size, with its headers, fits well below this.
constexpr qint64 kMaxBmpFileBytes = 256LL << 20;

[[noreturn]] void Fail(const char *verb, const QString &path, const std::string &reason) {
    throw FileError(verb, path, QString::fromStdString(reason));
}

void PutLE(QByteArray &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An 8-bit file holding exactly the picture's colour table. Qt would write a table of 16
// colours or fewer as a 4-bit file, which reads back in the colour form.
QByteArray IndexedBmpBytes(const QImage &image) {
    const uint32_t width = uint32_t(image.width()), height = uint32_t(image.height());
    const uint32_t rowBytes = (width + 3) / 4 * 4;
    const uint32_t colours = uint32_t(image.colorCount());
    const uint32_t dataOffset = 14 + 40 + 4 * colours;
    QByteArray out = "BM";
    PutLE(out, dataOffset + rowBytes * height, 4);
    PutLE(out, 0, 4);
    PutLE(out, dataOffset, 4);
    for (uint32_t field : {40u, width, height})
        PutLE(out, field, 4);
    PutLE(out, 1, 2);
    PutLE(out, 8, 2);
    for (uint32_t field : {0u, rowBytes * height, uint32_t(image.dotsPerMeterX()),
                           uint32_t(image.dotsPerMeterY()), colours, 0u})
        PutLE(out, field, 4);
    for (QRgb c : image.colorTable())
        PutLE(out, uint32_t(qBlue(c) | qGreen(c) << 8 | qRed(c) << 16), 4);
    for (int y = int(height) - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(width));
        out.append(qsizetype(rowBytes - width), '\0');
    }
    return out;
}

QByteArray BmpBytes(const QImage &image, const QString &path) {
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() <= 16)
        return IndexedBmpBytes(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image))
        Fail("Cannot save", path, writer.errorString().toStdString());
    return bytes;
}

} // namespace

QImage ReadBmpFile(const QString &path) {
    const QByteArray bytes = ReadFileUpTo(path, kMaxBmpFileBytes, "Cannot open", "BM");
    std::string fault;
    QImage image = DecodeBmp(bytes, fault);
    if (image.isNull())
        Fail("Cannot open", path, fault);
    return image;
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
    ReplaceFile(path, BmpBytes(picture.Image(), path), "Cannot save");
}
