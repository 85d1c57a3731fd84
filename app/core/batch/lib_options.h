#pragma once

#include <QString>

#include <array>
#include <optional>

// The options a font library run takes from the "Font LIB option" dialog.

/// Library format, the dialog's "Make format" items in order. All but TXT and BIN are
/// font files (fontfile/font_file_sink.h) rather than record libraries.
enum class LibFormat {
    Txt = 0,
    Bin = 1,
    GfxFont = 2,
    Bdf = 3,
    LvglC = 4,
    LvglBin = 5,
    U8g2 = 6,
    Vlw = 7,
    ThingPulse = 8,
};

/// The last format the dialog offers.
constexpr LibFormat kLastLibFormat = LibFormat::ThingPulse;

/// A font file of glyphs rather than a library of records.
inline bool IsFontFileFormat(LibFormat format) {
    return format != LibFormat::Txt && format != LibFormat::Bin;
}

/// Where the glyph sits in its cell, the dialog's "Alignment" items in order.
enum class LibAlign {
    Center = 0,
    TopLeft = 1,
    BottomLeft = 2,
    TopRight = 3,
    BottomRight = 4,
    NoChange = 5
};

/// One alignment and its command-line spelling.
struct LibAlignName {
    LibAlign align;
    const char *key; ///< "top-left"
};

/// Every alignment, in item order (index = the LibAlign value).
extern const std::array<LibAlignName, 6> kLibAlignNames;

/// The alignment whose command-line key is `key`, if any.
std::optional<LibAlign> LibAlignFromKey(const QString &key);

/// The run's options. A cell of 0 x 0 is what the dialog shows before it sizes it.
struct LibOptions {
    LibFormat format = LibFormat::Bin; ///< the dialog starts on BIN
    LibAlign align = LibAlign::NoChange;
    int cellWidth = 0;    ///< W, 0..500
    int cellHeight = 0;   ///< H, 0..500
    bool autoCell = true; ///< "Auto Size": W and H chosen from the list (not "Auto Set")
};

/// Largest cell side the dialog offers.
constexpr int kMaxLibCellSide = 500;
