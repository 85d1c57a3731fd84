#include "art_output.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <cstdio>

ArtOutput::ArtOutput(const QString &root) : m_root(root) {}

void ArtOutput::Save(const QImage &image, const QString &relativePath, const char *format,
                     int quality) {
    const QString path = m_root + QLatin1Char('/') + relativePath;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "runeplot_artgen: %s: cannot create its folder\n", qPrintable(path));
        m_failed = true;
        return;
    }
    QImageWriter writer(path, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (image.isNull() || !writer.write(image)) {
        std::fprintf(stderr, "runeplot_artgen: %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        m_failed = true;
    }
}

QFont ArtFont(const QString &family, int pixelSize, bool bold, bool antialias) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (!antialias)
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}
