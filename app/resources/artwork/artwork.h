#pragma once
// The generated artwork, read from the Qt resources under :/art/ that the
// library runeplot_artwork carries (README.md beside this file lists them).
// Linking runeplot_artwork is what brings the resources into a program.
#include <QIcon>
#include <QImage>
#include <QString>

// A button icon by name ("open", "rotate-cw", ...), with its 16, 24 and 32
// pixel pictures. An unknown name gives a null icon.
QIcon ArtIcon(const QString &name);

// The application icon in every size from 16 to 256 pixels.
QIcon ArtAppIcon();

// The format explanation picture of an output format index (0 to 6), 360 x 110.
// Any other index gives a null image.
QImage ArtFormatPicture(int format);

// Finds the splash JPEG resource with that name ("SHOWENG", "SHOWCHN") and
// decodes it into picture. False, with picture left as it was, when there is
// no such resource or it does not decode.
bool LoadJPEGFromRes(const QString &name, QImage &picture);
