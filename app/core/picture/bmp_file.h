#pragma once

#include <QImage>
#include <QString>

class WorkPicture;

/// Reads a BMP file (see DecodeBmp; at most 256 MiB) keeping its
/// size and colours: an 8-bit file keeps its palette, a 1-bit black and white file comes back
/// in the monochrome form (Format_Mono, table {black, white}), other 1-bit files keep their
/// two colours, and a 2- or 4-bit file comes back as true colour (the colour form).
/// Throws CoreError naming the file and the reason when the file is missing or unreadable,
/// is not a BMP file (an icon or PNG renamed .bmp), or is truncated.
QImage ReadBmpFile(const QString &path);

/// Loads the BMP file into the picture, then ReduceToMono when it is not in the monochrome form
/// and kernoFormat is below 4 (a monochrome output format). On failure throws CoreError and
/// leaves the picture exactly as it was.
void LoadBmpFile(WorkPicture &picture, const QString &path, int kernoFormat);

/// Writes the picture in its present form as a BMP file (the monochrome form as 1 bit per pixel
/// with its two-entry palette) through a temporary file renamed over the target, so a failed
/// save leaves the old file as it was. Throws CoreError naming the file and the reason; an
/// empty picture cannot be saved.
void SaveBmpFile(const WorkPicture &picture, const QString &path);
