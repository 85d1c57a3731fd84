#include "artwork/artwork.h"

#include "base/formats.h"

#include <QFile>
#include <QImageReader>

namespace {

constexpr int kIconSizes[] = {16, 24, 32};
constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QImage ReadResource(const QString &path, const char *format) {
    QImageReader reader(path, format);
    return reader.read();
}

} // namespace

QIcon ArtIcon(const QString &name) {
    QIcon icon;
    for (int size : kIconSizes) {
        const QString path = QStringLiteral(":/art/icons/%1-%2.png").arg(name).arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}

QIcon ArtAppIcon() {
    QIcon icon;
    for (int size : kAppIconSizes)
        icon.addFile(QStringLiteral(":/art/app/runeplot-%1.png").arg(size), QSize(size, size));
    return icon;
}

QImage ArtFormatPicture(int format) {
    if (!FindFormat(format))
        return QImage();
    return ReadResource(QStringLiteral(":/art/info/INFO%1.png").arg(format), "png");
}

bool LoadJPEGFromRes(const QString &name, QImage &picture) {
    const QImage image = ReadResource(QStringLiteral(":/art/splash/%1.jpg").arg(name), "jpg");
    if (image.isNull())
        return false;
    picture = image;
    return true;
}
