#pragma once

// Small pictures written as text, one string per row: '#' ink (black), '.' paper (white).

#include "picture/work_picture.h"

#include <string>
#include <vector>

using Art = std::vector<std::string>;

/// A monochrome picture drawn from the art; all rows must have the same length.
WorkPicture PictureFromArt(const Art &art);

/// The picture as art: '#' black, '.' white, '?' any other colour.
Art ArtOf(const WorkPicture &picture);

/// Raw rows (set bit = white) of the art, ceil(W/8) bytes per row, padding bits set.
std::vector<uint8_t> RawFromArt(const Art &art);

/// The art of raw rows of the given width and height (padding bits ignored).
Art ArtFromRaw(const uint8_t *rows, unsigned int width, unsigned int height);

/// A width x height art, blank but for an ink rectangle spanning the given columns and rows.
Art InkRectangle(int width, int height, int left, int right, int top, int bottom);
