#pragma once
#include "art_output.h"

// The two splash pictures, 391 x 243 JPEG: splash/SHOWENG.jpg (English name,
// Arabic 3) and splash/SHOWCHN.jpg (Chinese name, Roman three). The lower
// right corner is left quiet: the window lays the version label over it.
void WriteSplashPictures(ArtOutput &out);
