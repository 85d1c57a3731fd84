#pragma once

#include <QByteArray>
#include <QImage>

#include <string>

/// The largest picture a BMP file may declare: 32768 pixels a side and 32 Mi pixels in all
/// (128 MiB as true colour).
constexpr long long kBmpMaxSide = 32768;
constexpr long long kBmpMaxPixels = 32LL * 1024 * 1024;

/// Decodes the bytes of a BMP file: 1, 2, 4, 8, 16, 24 or 32 bits per pixel, OS/2 1.x,
/// OS/2 2.x and Windows headers, RLE8, RLE4 and bit fields. Every pixel of the result comes
/// from the file: the headers, colour table and pixel data are checked against each other and
/// against the file's size, and an RLE stream must stay inside the picture and end properly
/// (pixels it skips with a move or an end of line take colour index 0, as the format says).
/// A 1-bit file comes back as Format_Mono (black and white as the table {black, white}, other
/// pairs of colours as in the file), an 8-bit file as Format_Indexed8 with the file's table,
/// the others as Format_RGB32. On failure returns a null image and sets `fault` to the
/// reason ("file is truncated", "RLE data ends early", ...).
QImage DecodeBmp(const QByteArray &bytes, std::string &fault);
