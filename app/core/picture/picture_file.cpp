#include "picture/picture_file.h"

#include "base/core_error.h"
#include "base/formats.h"
#include "files/read_file.h"
#include "files/write_file.h"
#include "picture/bmp_file.h"
#include "picture/picture_decode.h"
#include "picture/work_picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char *verb, const QString &path, const std::string &reason) {
    throw FileError(verb, path, QString::fromStdString(reason));
}

// The bytes of the file, up to the limit; a file whose start is of no format Qt or the
// BMP reader knows is read no further (a device that never ends is not read to the limit).
QByteArray ReadPictureBytes(const QString &path) {
    constexpr qint64 kSniffBytes = 256; // enough for every reader to tell its format
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        Fail("Cannot open", path, "no such file");
    if (QFileInfo(path).isDir())
        Fail("Cannot open", path, "is a folder");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Fail("Cannot open", path, file.errorString().toStdString());
    QByteArray bytes;
    bool sniffed = false;
    for (;;) {
        const qint64 want = qMin<qint64>(1 << 20, kMaxPictureFileBytes + 1 - bytes.size());
        const qsizetype had = bytes.size();
        bytes.resize(had + want);
        const qint64 got = file.read(bytes.data() + had, want);
        if (got < 0)
            Fail("Cannot open", path, file.errorString().toStdString());
        bytes.resize(had + got);
        if (bytes.size() > kMaxPictureFileBytes)
            Fail("Cannot open", path,
                 "the file is larger than " + ByteSizeText(kMaxPictureFileBytes).toStdString() +
                     ", the limit for it");
        if (got == 0)
            return bytes;
        if (!sniffed && bytes.size() >= kSniffBytes) {
            sniffed = true;
            QByteArray start = bytes.left(kSniffBytes);
            QBuffer buffer(&start);
            buffer.open(QIODevice::ReadOnly);
            if (!bytes.startsWith("BM") && QImageReader::imageFormat(&buffer).isEmpty())
                return bytes;
        }
    }
}

} // namespace

QImage OnWhitePaper(const QImage &image) {
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

namespace {

// A 1-bit image whose two colours are black and white, with black at index 0.
QImage BlackFirst(QImage mono) {
    const QVector<QRgb> table = mono.colorTable();
    if (table.value(0) == qRgb(0, 0, 0))
        return mono;
    for (int y = 0; y < mono.height(); ++y) {
        uchar *row = mono.scanLine(y);
        for (qsizetype i = 0; i < mono.bytesPerLine(); ++i)
            row[i] = uchar(~row[i]);
    }
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return mono;
}

bool IsBlackAndWhite(const QVector<QRgb> &table) {
    if (table.size() != 2)
        return false;
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb a = table[0] | 0xFF000000u;
    const QRgb b = table[1] | 0xFF000000u;
    return (a == black && b == white) || (a == white && b == black);
}

QImage GreysAsPalette(const QImage &grey) {
    QImage indexed(grey.size(), QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    indexed.setColorTable(table);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(indexed.scanLine(y), grey.constScanLine(y), size_t(grey.width()));
    return indexed;
}

} // namespace

QImage AsBmpForms(const QImage &image) {
    if (image.isNull())
        return image;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
        QImage mono = image.convertToFormat(QImage::Format_Mono);
        if (!IsBlackAndWhite(mono.colorTable()))
            return mono.hasAlphaChannel() ? OnWhitePaper(mono) : mono;
        mono.setColorTable({mono.color(0) | 0xFF000000u, mono.color(1) | 0xFF000000u});
        return BlackFirst(mono);
    }
    case QImage::Format_Indexed8:
        if (!image.hasAlphaChannel())
            return image;
        break;
    case QImage::Format_Grayscale8:
        return GreysAsPalette(image);
    default:
        break;
    }
    if (image.hasAlphaChannel())
        return OnWhitePaper(image);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage ReadPictureFile(const QString &path) {
    // Read once: a pipe or a device gives its bytes only once.
    const QByteArray bytes = ReadPictureBytes(path);
    std::string fault;
    const QImage image = DecodePicture(bytes, fault);
    if (image.isNull())
        Fail("Cannot open", path, fault);
    return AsBmpForms(image);
}

void LoadPictureFile(WorkPicture &picture, const QString &path, int kernoFormat) {
    WorkPicture loaded(ReadPictureFile(path));
    if (loaded.Form() != PictureForm::Monochrome && IsMonochromeFormat(kernoFormat))
        loaded.ReduceToMono();
    picture = std::move(loaded);
}

bool IsPngPath(const QString &path) {
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

void SavePictureFile(const WorkPicture &picture, const QString &path) {
    if (!IsPngPath(path)) {
        SaveBmpFile(picture, path);
        return;
    }
    if (picture.IsEmpty())
        Fail("Cannot save", path, "the picture is empty");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "png");
    if (!encoder.write(picture.Image()))
        Fail("Cannot save", path, encoder.errorString().toStdString());
    ReplaceFile(path, bytes, "Cannot save");
}
