#include "decode/font_text.h"

#include "base/core_error.h"
#include "output_fixtures.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Bytes(const QString &text) {
    return FlattenBytes(ReadFontText(text));
}

TEST(FontText, EveryCommonNotationGivesTheSameBytes) {
    const std::vector<uint8_t> want{0x3C, 0x42, 0xFF, 0x00};
    const char *const inputs[] = {
        "0x3C,0x42,0xFF,0x00,",      // the C form
        "DB 03CH,042H,0FFH,000H,",   // the assembler form
        "DB    03CH,042H,0FFH,000H", // the tile lines' assembler form
        "$3C $42 $ff $0",            // Pascal style
        "3C 42 FF 00",               // plain
        "3c42ff00",                  // a hex dump
        "0x3c, 0X42,\n\t0xff ,0x0",  // lower case, broken lines
        "const uint8_t g[] = {0x3C, 0x42, 0xFF, 0x00}; // glyph",
        "glyph: .db 3CH, 42H\n  db 0FFH, 0  ; end",
    };
    for (const char *input : inputs)
        EXPECT_EQ(Bytes(input), want) << input;
}

TEST(FontText, WordsAreLittleEndianPairs) {
    EXPECT_EQ(Bytes("0x01E0,0x0009,"), (std::vector<uint8_t>{0xE0, 0x01, 0x09, 0x00}));
    EXPECT_EQ(Bytes("DW 01E0H,9"), (std::vector<uint8_t>{0xE0, 0x01, 0x09, 0x00}));
    const FontText text = ReadFontText("0x0009,0x10");
    EXPECT_TRUE(text.groups[0].lines[0].values[0].word);
    EXPECT_FALSE(text.groups[0].lines[0].values[1].word);
}

TEST(FontText, MalformedInputNamesTheLine) {
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"0x3C,\n3C7", "line 2: '3C7' has an odd number of hex digits"},
        {"0x3G", "line 1: '0x3G' is not a hex value"},
        {"\n\n0x12345", "line 3: '0x12345' is wider than 16 bits"},
        {"0x3C 0x42 hello", "line 1: 'hello' is not a hex value"},
        // Control characters are shown escaped (a NUL would end the message), a long
        // token is cut.
        {"3\x01"
         "C",
         "line 1: '3\\x01C' is not a hex value"},
        {"0x3C 3\x1B"
         "C",
         "line 1: '3\\x1bC' is not a hex value"},
        {"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
         "line 1: 'ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ...' is not a hex value"},
    };
    for (const Case &c : cases) {
        try {
            ReadFontText(c.text);
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const CoreError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    try {
        ReadFontText(QStringLiteral("0x3C 3") + QChar(0) + QStringLiteral("C 0x42"));
        ADD_FAILURE() << "a NUL inside a token was accepted";
    } catch (const CoreError &e) {
        EXPECT_EQ(std::string(e.what()), "line 1: '3\\x00C' is not a hex value");
    }
}

// Comments of every kind, many to a line and across lines, leave exactly the values.
TEST(FontText, CommentsAnywhereLeaveTheValues) {
    const struct {
        const char *text;
        size_t values;
        bool commented;
    } cases[] = {
        {"0x01 /* a */0x02 /**/ 0x03 /* b *//* c */ 0x04", 4, true},
        {"0x01 /**/ 0x02 /**/", 2, false},
        {"0x01, /* a */ 0x02 // 0x03", 2, true},
        {"0x01 /* a ; b // c */ 0x02 ; 0x03", 2, true},
        {"/*/ 0x05 */ 0x06 /* */", 1, true},
        {"0x01 /* open\n0x02 */ 0x03", 1, false}, // the first line's count
    };
    for (const auto &c : cases) {
        const FontText text = ReadFontText(c.text);
        ASSERT_FALSE(text.groups.empty()) << c.text;
        const ValueLine &line = text.groups[0].lines[0];
        EXPECT_EQ(line.values.size(), c.values) << c.text;
        EXPECT_EQ(line.commented, c.commented) << c.text;
        EXPECT_TRUE(text.isDocument) << c.text;
    }
    // The line after a block that spans lines keeps its own values.
    const std::vector<uint8_t> bytes = FlattenBytes(ReadFontText("0x01 /* open\n0x02 */ 0x03"));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x01, 0x03}));
    // A long line of comments reads as quickly as its size (no rescan per comment).
    QString many;
    for (int i = 0; i < 20000; ++i)
        many += QStringLiteral("0x%1 /* c */ ").arg(i % 256, 2, 16, QLatin1Char('0'));
    EXPECT_EQ(ReadFontText(many).groups[0].lines[0].values.size(), 20000u);
}

TEST(FontText, DocumentShapeGroupsAndSizeLines) {
    const QString nes = "unsigned char code Bmp001[]=\n{\n/*----\n; Width x Height (pixels) :16X8\n"
                        "----*/\n0x01,0x02,\n0x03\n};\n \nunsigned char code Bmp001PAL[]=\n{\n"
                        "/* Palette */\n0x0E,0x00,0x20,0x00\n};";
    const FontText text = ReadFontText(nes);
    EXPECT_TRUE(text.isDocument);
    ASSERT_EQ(text.groups.size(), 2u);
    EXPECT_EQ(text.groups[0].lines.size(), 2u);
    EXPECT_EQ(text.groups[1].lines[0].lineNumber, 13);
    ASSERT_TRUE(text.notesSize.has_value());
    EXPECT_EQ(*text.notesSize, std::make_pair(16, 8));

    const FontText mono =
        ReadFontText("0x02,0x10, //Width bytes,Height\n0x10,0x10,0x02,//Width pixels\n0x80,");
    EXPECT_TRUE(mono.groups[0].lines[0].commented);
    EXPECT_TRUE(mono.groups[0].lines[1].commented);
    EXPECT_FALSE(mono.groups[0].lines[2].commented);
    EXPECT_FALSE(ReadFontText("3C 42\n81").isDocument);

    // A palette that cannot follow a bare list stands in comments under its Palette line.
    for (const char *bare : {"0x01,\n \n/* Palette */\n// 0x0E,0x00,0x20,0x00\n// note 2\n",
                             "DB 001H\n \n;//Palette\n; DB    00EH,000H,020H,000H\n"}) {
        const FontText palette = ReadFontText(bare);
        ASSERT_EQ(palette.groups.size(), 2u) << bare;
        EXPECT_EQ(palette.groups[1].lines[0].values.size(), 4u) << bare;
        EXPECT_EQ(palette.groups[1].lines.size(), 1u) << bare; // "note 2" is no value line
    }
}

TEST(FontText, LibraryBlocksByEntryAndCharacter) {
    const QString library = "/*--------\nheader\n--------*/\n/* A */\n0x01,\n/* B */\nBmpPAL[]=\n"
                            "{\n/* Palette */\n0x02,\n};\n/* \n */\n0x0A,\n";
    const std::vector<TextBlock> blocks = SplitLibraryBlocks(library);
    ASSERT_EQ(blocks.size(), 3u); // "/* Palette */" heads no block; a line break does
    EXPECT_EQ(blocks[1].name, "B");
    EXPECT_EQ(blocks[2].name, "\n");
    EXPECT_EQ(Bytes(PickLibraryBlock(library, 2, QString())), (std::vector<uint8_t>{0x02}));
    EXPECT_EQ(Bytes(PickLibraryBlock(library, 0, "\n")), (std::vector<uint8_t>{0x0A}));
    EXPECT_THROW(PickLibraryBlock(library, 0, QString()), CoreError); // three blocks: which?
    EXPECT_THROW(PickLibraryBlock(library, 4, QString()), CoreError);
    EXPECT_THROW(PickLibraryBlock(library, 0, "Z"), CoreError);
    // Assembler libraries quote the entry in a ";" comment; notes and header lines
    // are no entries.
    const QString banner = ";" + QString(79, '-');
    const QString assembler = ";" + QString(56, '-') + "\n; Alignment mode :No change\n;" +
                              QString(56, '-') + "\n; A\nBmp002:\n" + banner +
                              "\n; Width x Height (pixels) :8X8\n" + banner + "\nDB 001H\n; B\n" +
                              banner + "\n; Source file / text :B\n" + banner +
                              "\nDB 002H\n; C\nDB 003H\n";
    const std::vector<TextBlock> asmBlocks = SplitLibraryBlocks(assembler);
    ASSERT_EQ(asmBlocks.size(), 3u);
    EXPECT_EQ(asmBlocks[1].name, "B");
    EXPECT_EQ(Bytes(PickLibraryBlock(assembler, 0, "B")), (std::vector<uint8_t>{0x02}));
    EXPECT_EQ(Bytes(PickLibraryBlock(assembler, 3, QString())), (std::vector<uint8_t>{0x03}));
    // An error inside a block names the line of the whole text.
    try {
        ReadFontText(PickLibraryBlock("/* A */\n0x01\n/* B */\n0xZZ\n", 0, "B"));
        ADD_FAILURE();
    } catch (const CoreError &e) {
        EXPECT_EQ(std::string(e.what()), "line 4: '0xZZ' is not a hex value");
    }
}

} // namespace
