#pragma once
// Writes generated pictures below one output folder and remembers failures,
// so one bad file fails the build instead of leaving a stale resource.
#include <QFont>
#include <QImage>
#include <QString>

class ArtOutput {
  public:
    explicit ArtOutput(const QString &root);

    // Saves image at root/relativePath (folders created); format "png" or
    // "jpg". quality is used for JPEG only.
    void Save(const QImage &image, const QString &relativePath, const char *format,
              int quality = -1);
    bool Failed() const { return m_failed; }

  private:
    QString m_root;
    bool m_failed = false;
};

// A font from the installed Debian packages, with a pixel size; bi-level
// when antialias is false (used for the 16-colour pictures).
QFont ArtFont(const QString &family, int pixelSize, bool bold, bool antialias = true);
