#pragma once
#include "art_output.h"

// The format explanation pictures of the options dialog, one per output
// format index: info/INFO0.png .. info/INFO6.png, 360 x 110, 16 colours.
// Each shows a small picture on a grid, the bits of its first byte, the scan
// path as arrows, an equals sign and the first bytes of the result as C text.
// The bytes in the box are computed from the drawn pixels by the format's own
// rule, so picture and text cannot disagree.
void WriteInfoPictures(ArtOutput &out);

// True when the bytes the monochrome and NES pictures print are the bytes the
// encoding engine makes of the same pixels. Reports each difference on stderr.
bool InfoBytesMatchEngine();
