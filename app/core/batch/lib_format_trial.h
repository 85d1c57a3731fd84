#pragma once
// A run of the font library dialog's choices tried before the real one: on a few
// characters for a preview of the line as the display will show it, and on the whole
// list for the size of the file. The font file is written into a temporary folder of its
// own, so nothing the user named is touched.

#include "batch/lib_request.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <vector>

class LanguageAll;

/// What a font file run over a list came to.
struct FontFileTrial {
    QByteArray bytes; ///< the file as the run wrote it
    int glyphs = 0;
    bool stopped = false; ///< `cancel` ended it early: the bytes are not the whole list's
};

/// `request` (its first output a font file; its file name is kept) run over `list`
/// alone, with one worker, into a temporary folder. Other outputs, pictures and the
/// files it reads are left out. Throws CoreError as the run does (a field that does
/// not fit, no character in the list).
FontFileTrial TryFontFile(const LibRequest &request, const QString &list,
                          const std::atomic<bool> *cancel, const LanguageAll &texts);

/// A line of text drawn as a run of `request` shows it.
struct LibFormatPreview {
    QImage image;                  ///< DrawFontPreview's picture; null on an error
    std::vector<char32_t> missing; ///< characters of the text the font has no glyph for
    bool fromFile = false;         ///< read back from the bytes of the format; else as rendered
    QString error;                 ///< why there is no picture (the run refused a field)
};

/// `text` as the display library shows the font file of `request` at its depth: the
/// font file made from the text's characters, read back by core's reader and drawn with
/// its own metrics. A format core has no reader for (and TXT and BIN records) shows the
/// glyphs as rendered: ink boxes at the request's depth and hinting, on the font's
/// baseline and line height.
LibFormatPreview PreviewLibFormat(const LibRequest &request, const QString &text,
                                  const LanguageAll &texts);
