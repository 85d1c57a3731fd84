#pragma once
// Checks of a picture that Qt's readers decoded against the file it came from. Qt's
// readers return an image where the file ends early or its data does not fit its header,
// with the missing pixels filled as they please (black, grey, colour index 0, or a colour
// that is in no table). Each check walks the file's own structure and returns the reason
// the picture is refused, or an empty string when every pixel comes from the file.
//
// What each check covers:
//  - GIF: the block structure up to the first image (which is what is read), its colour
//    table, and its LZW code stream decoded far enough to count the pixels and to see each
//    colour index: the stream must fill the frame with indices inside the table.
//  - JPEG: the marker structure from the start-of-image to the end-of-image marker; the
//    frame header's size must be the decoded size; every scan must hold entropy data, and
//    the Huffman-coded data of sequential scans and of progressive first scans (DC and AC)
//    is decoded far enough to count the blocks it holds: it must fill the frame, with no
//    code that is not in its table. (Arithmetic-coded and progressive refinement scans
//    are only checked for being there.)
//  - XBM: the width and height defines must be the decoded size, and the data must hold
//    one byte value for every 8 pixels of each row.
//  - XPM: the values line, the colour lines, and one pixel string per row, each of at least
//    width x characters-per-pixel characters, every pixel's key in the colour table.
//  - PBM, PGM, PPM: every sample within the header's maximum (Qt scales a larger one into
//    a wrong colour), only 0 and 1 in a plain bitmap. Qt refuses short data itself.
//  - PNG: libpng checks the chunk CRCs and the compressed data, and Qt refuses a file
//    that ends early; but Qt reads a palette index past the PLTE table as index 0, so the
//    data of a paletted file is inflated and unfiltered to see every index.
//  - Any indexed or 1-bit result: every pixel's index lies inside the colour table.
//  Other formats (ICO and CUR, and any that a Qt plugin adds) are taken as Qt reads them.

#include <QByteArray>
#include <QImage>

#include <string>

/// Runs the check of `format` (as QImageReader names it) and the index check on `image`,
/// decoded from `bytes`.
std::string CheckPictureData(const QByteArray &bytes, const QByteArray &format,
                             const QImage &image);

std::string CheckGifData(const QByteArray &bytes, const QImage &image);
std::string CheckJpegData(const QByteArray &bytes, const QImage &image);
std::string CheckXbmData(const QByteArray &bytes, const QImage &image);
std::string CheckXpmData(const QByteArray &bytes, const QImage &image);
std::string CheckPnmData(const QByteArray &bytes, const QImage &image);
std::string CheckPngData(const QByteArray &bytes, const QImage &image);

/// The logical screen size of a GIF file, which is the size of the image Qt's reader makes
/// (its size() tells the first frame's); an invalid size when the header is cut short.
QSize GifScreenSize(const QByteArray &bytes);

/// Every pixel of an indexed or 1-bit image has an index inside its colour table.
std::string CheckColourIndices(const QImage &image);
