#pragma once

#include <QString>
#include <QStringList>

/// Every value kept in the settings file KernoIII.INI, named after its key.
/// The initial values are the defaults of a first start.
struct Settings {
    // [Form]
    int Top = 100;        ///< main window's top edge, screen pixels
    int Left = 100;       ///< main window's left edge, screen pixels
    bool InitMax = false; ///< start maximised
    // [Bmp]
    int GZoom = 7; ///< canvas zoom, 1..24
    // [Option]
    int Comment = 1;      ///< notes mode: 0 Short, 1 Full, 2 none
    bool AutoName = true; ///< write the array heading, advance its counter
    QString NameOfKerno = "unsigned char code Bmp001"; ///< array name; last three characters count
    int KernoFormat = 0;                               ///< output format 0..6
    int TxtFormat = 0;                                 ///< text form: 0 C, 1 assembler
    bool KernoCompress = false;                        ///< run-length compress the font data
    bool CheckWidth = true;                            ///< print the W&H record
    int KernoBpp =
        1; ///< bits a pixel of the horizontal formats: 1, 2, 4 or 8 (key kept only above 1)
    QString FontFileName; ///< export file's full path, or empty
    /// The font library dialog's display-library format (LibFormat 4..8) and its file,
    /// depth and LVGL compression (0 none, 1 run-length, 2 with the row prefilter); each
    /// key kept only while it differs from the default, so that runs of TXT, BIN,
    /// GFXfont and BDF leave the file as it was.
    int LibFontFormat = 0;
    QString LibFontFile;
    int LibFontBpp = 1;
    int LibFontCompress = 0;
    // [AllList] MRU1..MRU9
    QStringList MRU; ///< recent files, most recent first, at most kMaxRecentFiles
    // [Font]
    int FontCharset = 1;         ///< key Charset: character set of the rendering font, 0..255
    int FontHeight = -15;        ///< key Height: font height in pixels, negative = em height
    QString FontName = "Tahoma"; ///< key Name: face name (the text IDS_58 of the active language)
    int FontSize = 11;           ///< key Size: point size, applied after the height, 1..1638
    // [FontFiles] File1..FileN
    QStringList FontFiles; ///< font files added to the font chooser, in the order added
};

/// Most font files the chooser keeps.
constexpr int kMaxFontFiles = 64;

/// Length of the recent-file list.
constexpr int kMaxRecentFiles = 9;

/// Reads the settings file at `path`. A missing, unreadable or empty file
/// gives `defaults`; so does a missing key or an integer key that holds no
/// integer. A value the program cannot use (a format, notes mode, text form,
/// charset or font size outside its range, a font size of 0) gives its
/// default; the window position, zoom and font height are brought to the
/// nearest valid value. Texts are taken literally: commas, semicolons,
/// backslashes and quotes inside a value are part of it.
Settings LoadSettings(const QString &path, const Settings &defaults = Settings());

/// LoadSettings, except that a file that exists but cannot be read (a folder, no
/// permission, larger than 1 MiB) throws CoreError naming it and the reason. A missing
/// file gives `defaults`.
Settings ReadSettings(const QString &path, const Settings &defaults = Settings());

/// Why `name` cannot head an array in generated source ("holds the control character
/// U+0000 at position 19"); empty when it can. A control character would reach the
/// document as it is: a NUL cuts the line for many tools, a CR or LF starts a line of code.
QString ArrayNameFault(const QString &name);

/// Writes every setting into the file at `path` with UpdateIniFile, under a SettingsLock
/// (waiting up to 30 s for another run that saves): lines the
/// program does not change (comments, other sections and keys, bytes that
/// are not text) stay byte for byte. Only the folder of the default settings
/// file is made when missing; a missing folder of another path is an error.
/// The file is replaced as a whole or not at all. A recent file
/// whose name holds a line break is left out of the list; any other value
/// holding one is refused before anything is written. Throws CoreError
/// naming the file and the reason when it cannot be written.
void SaveSettings(const QString &path, const Settings &settings);

/// True when the program in `programDir` is installed (its data, share/runeplot/GB2312.txt,
/// beside its folder, as the package and `cmake --install` put it). An installed program
/// keeps its files in the user's folders even when its own folder is writable (root).
bool IsInstalledProgramDir(const QString &programDir);

/// The settings file of this program: KernoIII.INI in the program's folder when that
/// folder is writable and the program is not installed (a portable copy, the build
/// tree), else <user config folder>/Runeplot/KernoIII.INI.
/// Needs a QCoreApplication.
QString DefaultSettingsPath();

/// The same rule for a given program folder and user config folder.
QString SettingsPathFor(const QString &programDir, const QString &userConfigDir);

/// The settings file to read: the one SettingsPathFor gives, except that a settings file
/// beside the program that cannot be written (installed read-only) is read as long as the
/// user has no file of their own yet.
QString SettingsReadPathFor(const QString &programDir, const QString &userConfigDir);

/// SettingsReadPathFor with the program's folder and the user's config folder.
/// Needs a QCoreApplication.
QString DefaultSettingsReadPath();

/// Puts `path` at the top of a recent-file list, removing an equal entry
/// and dropping the oldest beyond kMaxRecentFiles.
QStringList AddRecentFile(const QStringList &list, const QString &path);
