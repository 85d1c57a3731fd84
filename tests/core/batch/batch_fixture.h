#pragma once
// Shared by the run and cell tests: real fonts, real files in a temporary folder.

#include "batch/font_lib_run.h"
#include "support/file_bytes.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QTemporaryDir>

/// A font from the Debian packages the tests install: DejaVu Sans or WenQuanYi Zen Hei.
inline QFont PixelFont(const QString &family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

/// Every character from U+0020 up to Greek's end (U+03BF): Latin-1, Latin Extended,
/// the IPA and spacing marks, Greek.
inline QString LatinAndGreek() {
    QString list;
    for (char16_t c = 0x20; c < 0x3C0; ++c)
        list += QChar(c);
    return list;
}

/// A run of `format` into files of `dir`: 16 x 16 cells, "Top Left", DejaVu Sans 15 px,
/// monochrome format 0 without compression, short notes.
inline LibRun SampleRun(LibFormat format, const QTemporaryDir &dir) {
    LibRun run;
    run.format = format;
    run.cell.render.font = PixelFont("DejaVu Sans", 15);
    run.cell.align = LibAlign::TopLeft;
    run.cell.cellWidth = 16;
    run.cell.cellHeight = 16;
    run.settings.Comment = 0;
    run.fontFileName = dir.filePath("font.C");
    run.binPath = dir.filePath("Font.dat");
    return run;
}
