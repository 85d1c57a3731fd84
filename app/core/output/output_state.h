#pragma once
// State that the main window keeps between conversions and hands to each one.

#include <QString>
#include <QStringList>

#include <cstdint>

/// Main-window state a conversion reads and leaves changed. The window keeps one
/// of these; a conversion takes it in and hands back the updated copy.
struct OutputState {
    /// Array name whose last three characters are a decimal counter
    /// ("unsigned char code Bmp001"). Kept here, not in Settings, while the
    /// window runs: each conversion may advance it; the window stores it back
    /// into Settings::NameOfKerno before saving.
    QString NameOfKerno = QStringLiteral("unsigned char code Bmp001");
    /// A new picture source came in since the last conversion: the counter
    /// advances by one. Cleared by the monochrome and tile conversions.
    bool NewSource = false;
    /// Where the picture came from (file path, clipboard text, or empty).
    QString SourceName;
    /// The text of the character input box, quoted right after SourceName.
    QString InputText;
    /// Header lines of the last document, in order (the array heading, banners, notes).
    QStringList NotesLines;
    /// Byte count of the last document's data.
    int32_t DataSize = 0;
    /// Status bar text of the last conversion: format name, "/", size, "Byte".
    QString StatusText;
};
