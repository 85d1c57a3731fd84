#pragma once
// The working picture a command starts from: a picture file (BMP or any format
// LoadPictureFile reads), or TEXT rendered as the window renders the character input.

#include <QString>

struct MakeOptions;
class WorkPicture;

/// Loads `picturePath` (reduced to black and white for a monochrome format) when it is
/// given, else renders `text` with the options' font into a monochrome picture.
/// Throws CoreError when the file cannot be read.
void LoadOrRenderPicture(const QString &text, const QString &picturePath,
                         const MakeOptions &options, WorkPicture &picture);
