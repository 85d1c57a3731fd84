#pragma once
// Picture files of any format Qt's image plugins read (PNG, GIF, JPEG, ...),
// beside the BMP files the program has always read. BMP stays the default.

#include "picture/picture_decode.h"

#include <QImage>
#include <QString>

class WorkPicture;

/// The image with its transparency as it looks on white paper, in true colour
/// (Format_RGB32).
QImage OnWhitePaper(const QImage &image);

/// A read image in the forms a BMP file comes in: transparency flattened onto
/// white paper; a 1-bit black and white image in the monochrome form
/// (Format_Mono, table {black, white}); other 1-bit images keep their two
/// colours; an 8-bit paletted image keeps its palette, an 8-bit grey one gets
/// a palette of its greys; anything else true colour (Format_RGB32).
QImage AsBmpForms(const QImage &image);

/// Reads a picture file (a regular file, a pipe or a device; read once, at most
/// kMaxPictureFileBytes) and decodes it with DecodePicture, then AsBmpForms.
/// Throws CoreError naming the file and the reason when it is missing,
/// unreadable, of no known format, larger than the limits, or its data ends
/// early or does not match its header.
QImage ReadPictureFile(const QString &path);

/// Loads the picture file into the picture, then ReduceToMono when it is not
/// in the monochrome form and kernoFormat is below 4 (a monochrome output
/// format). On failure throws CoreError and leaves the picture as it was.
void LoadPictureFile(WorkPicture &picture, const QString &path, int kernoFormat);

/// True when the path names a PNG file by its suffix (any case).
bool IsPngPath(const QString &path);

/// Writes the picture as PNG when the path ends in ".png", else as BMP
/// (SaveBmpFile). A PNG keeps the picture's form: 1 bit per pixel for the
/// monochrome form, the palette of an indexed one. A regular file is replaced
/// only once the whole file is written; a failed save leaves the old file as
/// it was. Throws CoreError naming the file and the reason; an empty picture
/// cannot be saved.
void SavePictureFile(const WorkPicture &picture, const QString &path);
