#pragma once
// Font data as text: a document the program printed (C or assembler, with or
// without its heading, notes and size lines), a TXT library, or plain hex pasted
// from a datasheet. Reads the values in any common notation and keeps enough of
// the document's shape to tell data, size lines and palette apart.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

/// One value as written: its number and whether it was written as a 16-bit word
/// (0x01E0, 0x0009, $01E0, 01E0H, or on a DW line).
struct HexValue {
    uint32_t value = 0;
    bool word = false;
};

/// A line that holds values.
struct ValueLine {
    int lineNumber = 0; ///< counted from 1 in the text read
    std::vector<HexValue> values;
    bool commented = false; ///< a comment follows the values (the size lines of a document)
};

/// Value lines that stand together: a declaration, a label, a brace or a blank line
/// starts a new group (a NES document's palette is the group after its data).
struct ValueGroup {
    std::vector<ValueLine> lines;
};

struct FontText {
    std::vector<ValueGroup> groups;
    /// The text has the shape of a document (comments, a heading, braces or labels);
    /// plain values pasted from elsewhere have none.
    bool isDocument = false;
    /// The size quoted by the notes ("Width x Height (pixels) :16X16"), when present.
    std::optional<std::pair<int, int>> notesSize;
    int lineCount = 0;
};

/// Reads the values of `text`. Notations: 0x3C, 3CH (and 03CH), $3C, plain hex (3C, or
/// 3C7E42 for three bytes), separated by commas and white space; // /* */ and ";"
/// comments, DB/DW directives, C declarations, braces and labels are skipped. Throws
/// CoreError naming the line ("line 4: '3G' is not a hex value") for anything else.
FontText ReadFontText(const QString &text);

/// Every value of the text in order, words as two bytes, low byte first
/// (the GBA bitmap's words are little-endian).
std::vector<uint8_t> FlattenBytes(const FontText &text);

/// The blocks of a TXT library or export file: what follows each "/* c */" line, or
/// "; c" line before an assembler document (the character or source it names), up to
/// the next one.
struct TextBlock {
    QString name;  ///< the text between "/* " and " */"
    int firstLine; ///< line number of the block's first line, from 1
    QString text;  ///< the block's lines
};
std::vector<TextBlock> SplitLibraryBlocks(const QString &text);

/// The block to decode: `entry` (from 1) or the block named `character`; with
/// neither, the whole text when it holds at most one block. Throws CoreError when
/// the block does not exist or the choice is ambiguous.
QString PickLibraryBlock(const QString &text, int entry, const QString &character);
