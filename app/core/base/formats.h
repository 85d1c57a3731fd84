#pragma once
// What each output format, notes mode and text form means, in one place. The
// conversion, the font library run, the picture loaders, the settings file and both
// front ends read these tables instead of spelling the numbers out.

#include <cstdint>
#include <string_view>

/// The conversion path a format takes.
enum class FormatKind : uint8_t {
    Mono,   ///< monochrome font data (MakeMonoData)
    Tiles,  ///< NES tiles and their palette (MakeTileData)
    Bitmap, ///< GBA Mode4 256-colour bitmap (MakeBitmapData)
};

/// One output format: the value of KernoFormat and what it means.
struct FormatInfo {
    int number;            ///< KernoFormat
    std::string_view name; ///< the command line's name ("--format vmono-lsb")
    FormatKind kind;
    uint8_t scan;  ///< monochrome: 0 horizontal (rows), 1 vertical (8-pixel columns)
    uint8_t order; ///< monochrome: 0 bytes as scanned (leftmost/top pixel in bit 7), 1 reversed
    bool sixteen;  ///< tiles: 16 colours instead of 4
    /// A BIN font library can hold it (documents and TXT libraries take every format).
    bool inBinLibrary;
};

/// Every format, in KernoFormat order (entry n is KernoFormat n).
inline constexpr FormatInfo kFormats[] = {
    {0, "hmono", FormatKind::Mono, 0, 0, false, true},
    {1, "hmono-lsb", FormatKind::Mono, 0, 1, false, true},
    {2, "vmono", FormatKind::Mono, 1, 0, false, true},
    {3, "vmono-lsb", FormatKind::Mono, 1, 1, false, true},
    {4, "nes4", FormatKind::Tiles, 0, 0, false, false},
    {5, "nes16", FormatKind::Tiles, 0, 0, true, false},
    {6, "gba", FormatKind::Bitmap, 0, 0, false, false},
};
inline constexpr int kFormatCount = static_cast<int>(sizeof kFormats / sizeof kFormats[0]);
inline constexpr int kFirstFormat = 0;
inline constexpr int kLastFormat = kFormatCount - 1;

/// The format KernoFormat `number` names; null for a value outside the table.
constexpr const FormatInfo *FindFormat(int number) {
    return number >= 0 && number < kFormatCount ? &kFormats[number] : nullptr;
}

/// True for the four monochrome formats (scan x bit order), the ones a BIN library
/// takes and the ones that reduce a loaded picture to black and white.
constexpr bool IsMonochromeFormat(int number) {
    const FormatInfo *format = FindFormat(number);
    return format && format->kind == FormatKind::Mono;
}

/// The notes modes (setting Comment).
enum NotesMode : int {
    kNotesShort = 0, ///< source and size lines
    kNotesFull = 1,  ///< also the warning, format/size and date lines
    kNotesNone = 2,  ///< no heading, no comment block
};

/// The text forms (setting TxtFormat).
enum TextForm : int {
    kTextC = 0,
    kTextAssembler = 1,
};

/// A named value of a setting that chooses from a short list.
struct NamedSetting {
    std::string_view name;
    int value;
};

/// The command line's names of the notes modes.
inline constexpr NamedSetting kNotesModes[] = {
    {"short", kNotesShort}, {"full", kNotesFull}, {"none", kNotesNone}};

/// True when the notes mode writes a heading and comment block (Short and Full).
constexpr bool HasNotes(int comment) {
    return comment != kNotesNone;
}
