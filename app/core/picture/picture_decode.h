#pragma once
// Decoding a picture file's bytes, whatever its format, with every pixel checked to come
// from the file.

#include <QByteArray>
#include <QImage>

#include <string>

/// The largest picture read from a file of a format other than BMP: this many
/// pixels each way, and this many megabytes for the decoded image.
constexpr int kMaxPictureFileSide = 4096;
constexpr int kMaxPictureFileMegabytes = 256;

/// The largest picture file read, of any format.
constexpr qint64 kMaxPictureFileBytes = 256LL << 20;

/// Decodes the bytes of a picture file: bytes starting with "BM" through DecodeBmp, any
/// other through Qt's image readers (the format told by the content), whose result is then
/// checked against the file by CheckPictureData, since Qt's readers make up pixels where a
/// file ends early or its data does not match its header. The image comes back as the
/// reader gives it (AsBmpForms makes the program's forms of it). On failure returns a null
/// image and sets `fault` to the reason: no known format, larger than the limits above,
/// the reader's error, or the check's reason ("the GIF image data ends after 37 of 64
/// rows").
QImage DecodePicture(const QByteArray &bytes, std::string &fault);
