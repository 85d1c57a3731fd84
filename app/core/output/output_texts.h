#pragma once
// The texts of the font data document in the active language, fetched from the tables
// once (at start and after each language switch) rather than on every conversion.

#include <QString>
#include <QStringList>

class LanguageAll;

/// The main window's texts that a document quotes, and the options dialog's format list.
struct OutputTexts {
    OutputTexts() = default;
    /// The texts in the language active in `texts`.
    explicit OutputTexts(const LanguageAll &texts);

    QString widthBytesC;     ///< IDS_0  ", //Width bytes,Height" (compression line, C)
    QString widthBytesAsm;   ///< IDS_3  "H    ;//Width bytes,Height" (compression line, asm)
    QString sizeRecordC;     ///< IDS_4  "//Width pixels,Height pixels,Width bytes"
    QString sizeRecordAsm;   ///< IDS_5  ";Width pixels,Height pixels,Width bytes"
    QString paletteC;        ///< IDS_9  "/* Palette */"
    QString paletteAsm;      ///< IDS_10 ";//Palette"
    QString byteUnit;        ///< IDS_66 "Byte"
    QString compressed;      ///< IDS_67 "(Compress)"
    QString sourceNote;      ///< IDS_70 "; Source file / text :"
    QString sizeNote;        ///< IDS_71 "; Width x Height (pixels) :"
    QString warningNote;     ///< IDS_72 "; If font display distortion, ..."
    QString formatNote;      ///< IDS_75 ";  Font Format/Size : "
    QString dateNote;        ///< IDS_76 ";  Font make date  : "
    QStringList formatNames; ///< the format list; entry n names KernoFormat n
};
