// The character set list: entries, the list file loading rule and the GB2312 list.
#include "base/core_error.h"
#include "batch/char_list.h"
#include "support/file_bytes.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<unsigned char> values) {
    QByteArray out;
    for (unsigned char v : values)
        out.append(char(v));
    return out;
}

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QString text;
};

TEST(CharList, EntriesAreUtf16CodeUnitsCountedFromOne) {
    const QString list = QStringLiteral("A\r\nB");
    EXPECT_EQ(GetCharCount(list), 4);
    EXPECT_EQ(CharListEntry(list, 1), QStringLiteral("A"));
    EXPECT_EQ(CharListEntry(list, 2), QStringLiteral("\r"));
    EXPECT_EQ(CharListEntry(list, 3), QStringLiteral("\n"));
    EXPECT_EQ(CharListEntry(list, 4), QStringLiteral("B"));
    EXPECT_EQ(CharListEntry(list, 0), QString());
    EXPECT_EQ(CharListEntry(list, 5), QString());

    // A character beyond the Basic Multilingual Plane is two entries, its surrogates.
    const QString wide = QString::fromUcs4(U"\U0001F600");
    ASSERT_EQ(GetCharCount(wide), 2);
    EXPECT_TRUE(CharListEntry(wide, 1).at(0).isHighSurrogate());
    EXPECT_TRUE(CharListEntry(wide, 2).at(0).isLowSurrogate());
}

TEST(CharList, DecodingFollowsTheByteOrderMarkElseUtf8) {
    const DecodeCase cases[] = {
        {"little-endian mark", Bytes({0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}), QStringLiteral("AB")},
        {"big-endian mark", Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}), QStringLiteral("AB")},
        // Without a mark the NUL bytes tell UTF-16 and its order.
        {"no mark, little-endian", Bytes({0x41, 0x00, 0x42, 0x00}), QStringLiteral("AB")},
        {"no mark, big-endian", Bytes({0x00, 0x41, 0x00, 0x42}), QStringLiteral("AB")},
        // 一 (U+4E00) has a NUL low byte; the line break still gives the order away.
        {"no mark, line break decides", Bytes({0x00, 0x4E, 0x0D, 0x00, 0x0A, 0x00}),
         QString::fromUtf16(u"\u4E00\r\n")},
        {"GB2312 bytes read as GB18030", QByteArray("A\xB0\xA1\r\n"),
         QString::fromUtf16(u"A\u554A\r\n")},
        {"utf-8",
         QByteArray("\xE5\x95\x8A"
                    "A"),
         QString::fromUtf16(u"\u554AA")},
        {"utf-8 mark dropped", QByteArray("\xEF\xBB\xBFxy"), QStringLiteral("xy")},
        {"utf-16 surrogates kept", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}),
         QString::fromUcs4(U"\U0001F600")},
        {"empty", QByteArray(), QString()},
        {"only a mark", Bytes({0xFF, 0xFE}), QString()},
    };
    for (const DecodeCase &c : cases)
        EXPECT_EQ(DecodeCharList(c.bytes, "list.txt"), c.text) << c.name;
}

TEST(CharList, EveryLineBreakBecomesCrLf) {
    const DecodeCase cases[] = {
        {"LF", QByteArray("A\nB"), QStringLiteral("A\r\nB")},
        {"CR", QByteArray("A\rB"), QStringLiteral("A\r\nB")},
        {"CR LF kept", QByteArray("A\r\nB"), QStringLiteral("A\r\nB")},
        {"LF CR is two breaks", QByteArray("A\n\rB"), QStringLiteral("A\r\n\r\nB")},
        {"empty line", QByteArray("A\r\n\nB"), QStringLiteral("A\r\n\r\nB")},
        {"final break kept, none added", QByteArray("AB\n"), QStringLiteral("AB\r\n")},
        {"no final break", QByteArray("ABC"), QStringLiteral("ABC")},
        {"utf-16 LF", Bytes({0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00, 0x42, 0x00}),
         QStringLiteral("A\r\nB")},
        {"utf-16 CR at the end", Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x0D}),
         QStringLiteral("A\r\n")},
    };
    for (const DecodeCase &c : cases)
        EXPECT_EQ(DecodeCharList(c.bytes, "list.txt"), c.text) << c.name;
}

TEST(CharList, TextThatWouldGiveWrongCharactersIsRefused) {
    // Neither UTF-8 nor GB18030: reading it anyway would fill the library with
    // replacement characters.
    EXPECT_THROW(DecodeCharList(QByteArray("A\xFF\xFF"), "bad.txt"), CoreError);
    EXPECT_THROW(DecodeCharList(Bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), "odd.txt"), CoreError);
    EXPECT_THROW(DecodeCharList(Bytes({0x41, 0x00, 0x42}), "nul.txt"), CoreError);
    try {
        DecodeCharList(QByteArray("\xC3"), "cut.txt");
        FAIL() << "no error for a cut UTF-8 sequence";
    } catch (const CoreError &e) {
        EXPECT_NE(std::string(e.what()).find("cut.txt"), std::string::npos) << e.what();
    }
}

QByteArray Encoded(const char *encoding, const char16_t *text) {
    QStringEncoder encoder(encoding);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder.encode(QString::fromUtf16(text));
}

QByteArray Utf16(const char16_t *text, bool bigEndian) {
    QByteArray out;
    for (const char16_t *c = text; *c; ++c) {
        const char high = char(*c >> 8), low = char(*c & 0xFF);
        out += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                         : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return out;
}

// Which encoding each kind of list file is read in. A list is UTF-8 unless the bytes
// clearly say otherwise; bytes that fit no rule are refused with their offsets, never
// read as another encoding's wrong characters.
TEST(CharList, EncodingIsUtf8UnlessTheBytesClearlySayOtherwise) {
    const char16_t *chinese = u"你好世界中文字体测试";
    struct Case {
        const char *name;
        QByteArray bytes;
        TextEncoding encoding; // when read
        QString text;          // when read
        const char *refusal;   // else: part of the message
    };
    const Case cases[] = {
        {"UTF-8 with a stray byte at the end",
         QString::fromUtf16(chinese).toUtf8() + QByteArray("\xE9"
                                                           "A"),
         TextEncoding::Utf8,
         {},
         "not valid UTF-8 at byte offset 30 (E9)"},
        {"UTF-8 with a mark and two stray bytes, offsets from the file's start",
         QByteArray("\xEF\xBB\xBF"
                    "A\x80"
                    "B\xFF"),
         TextEncoding::Utf8,
         {},
         "byte offsets 4 (80), 6 (FF)"},
        {"CP1252",
         Encoded("windows-1252", u"Größe, café, naïve"),
         TextEncoding::Utf8,
         {},
         "not valid UTF-8 at byte offsets 2 (F6), 3 (DF)"},
        {"CP1252, one short word", QByteArray("caf\xE9"), TextEncoding::Utf8, {}, "offset 3 (E9)"},
        {"Shift-JIS",
         Encoded("Shift_JIS", u"日本語のテスト文字列"),
         TextEncoding::Utf8,
         {},
         "not valid UTF-8"},
        {"Big5", Encoded("Big5", u"中文字體測試資料"), TextEncoding::Utf8, {}, "not valid UTF-8"},
        {"a stray NUL",
         QByteArray("ABC\0", 4),
         TextEncoding::Utf8,
         {},
         "a NUL byte at offset 3, and no UTF-16 text either"},
        {"NUL-separated names",
         QByteArray("ABC\0DEF\0", 8),
         TextEncoding::Utf8,
         {},
         "NUL bytes at offsets 3, 7"},
        {"GB18030, Chinese text", Encoded("GB18030", chinese), TextEncoding::Gb18030,
         QString::fromUtf16(chinese), nullptr},
        {"GB18030, one character a line", Encoded("GB18030", u"啊\r\n阿\r\n"),
         TextEncoding::Gb18030, QString::fromUtf16(u"啊\r\n阿\r\n"), nullptr},
        {"UTF-16LE without a mark, ASCII", Utf16(u"AB\r\n", false), TextEncoding::Utf16LE,
         QStringLiteral("AB\r\n"), nullptr},
        {"UTF-16LE without a mark or a NUL", Utf16(u"你好世界", false), TextEncoding::Utf16LE,
         QString::fromUtf16(u"你好世界"), nullptr},
        {"UTF-16BE without a mark or a NUL", Utf16(u"你好世界", true), TextEncoding::Utf16BE,
         QString::fromUtf16(u"你好世界"), nullptr},
        // Without a control character or a byte that legacy double-byte text never has,
        // UTF-16 cannot be told from such text: refused rather than guessed.
        {"UTF-16BE that could be Shift-JIS",
         Utf16(u"中文字体测试", true),
         TextEncoding::Utf8,
         {},
         "not valid UTF-8"},
        {"UTF-16LE with a mark", QByteArray("\xFF\xFE") + Utf16(u"你好", false),
         TextEncoding::Utf16LE, QString::fromUtf16(u"你好"), nullptr},
        {"UTF-16BE with a mark", QByteArray("\xFE\xFF") + Utf16(u"A你", true),
         TextEncoding::Utf16BE, QString::fromUtf16(u"A你"), nullptr},
        // Letters that would pair into CJK code units stay letters.
        {"ASCII of an even length", QByteArray("abcdefgh"), TextEncoding::Utf8,
         QStringLiteral("abcdefgh"), nullptr},
        {"valid UTF-8 with a control character",
         QByteArray("AB\x16"
                    "C"),
         TextEncoding::Utf8,
         QStringLiteral("AB\x16"
                        "C"),
         nullptr},
        {"UTF-8", QString::fromUtf16(chinese).toUtf8(), TextEncoding::Utf8,
         QString::fromUtf16(chinese), nullptr},
    };
    for (const Case &c : cases) {
        try {
            const CharListLoad load = ReadCharList(c.bytes, "list.txt");
            if (c.refusal) {
                ADD_FAILURE() << c.name << ": read as "
                              << TextEncodingName(load.encoding).toStdString();
                continue;
            }
            EXPECT_EQ(load.encoding, c.encoding) << c.name;
            EXPECT_EQ(load.text, c.text) << c.name;
            const QString note = CharListEncodingNote(load, "list.txt");
            EXPECT_EQ(note.isEmpty(), c.encoding == TextEncoding::Utf8) << c.name;
            if (!note.isEmpty()) {
                EXPECT_TRUE(note.startsWith("\"list.txt\" read as " + TextEncodingName(c.encoding)))
                    << note.toStdString();
            }
        } catch (const CoreError &e) {
            const std::string message = e.what();
            EXPECT_TRUE(c.refusal && message.find(c.refusal) != std::string::npos)
                << c.name << ": " << message;
            EXPECT_NE(message.find("list.txt"), std::string::npos) << message;
        }
    }
}

TEST(CharList, LoadsFilesAndNamesAMissingOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("list.txt");
    ASSERT_TRUE(WriteFileBytes(path, Bytes({0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00, 0x42, 0x00})));
    EXPECT_EQ(LoadCharListFile(path), QStringLiteral("A\r\nB"));

    const QString missing = dir.filePath("missing.txt");
    try {
        LoadCharListFile(missing);
        FAIL() << "no error for a missing file";
    } catch (const CoreError &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(missing), -1) << e.what();
    }
}

// Entry number (from 1) of GB2312 code (hi, lo) in the delivered list.
int Gb2312Entry(int hi, int lo) {
    return (hi - 0xA1) * 94 + (lo - 0xA1) + 1;
}

TEST(Gb2312List, HoldsEveryCellOfRows1To87InCodeOrder) {
    const QString list = LoadGb2312List();
    ASSERT_EQ(GetCharCount(list), 8178);
    const struct {
        int hi, lo;
        char16_t ch;
    } known[] = {
        {0xA1, 0xA1, u'\u3000'}, // the ideographic space, first cell
        {0xA1, 0xA2, u'\u3001'}, // 、
        {0xA2, 0xA1, u'\u3000'}, // unassigned cell
        {0xA3, 0xC1, u'\uFF21'}, // full-width A
        {0xB0, 0xA1, u'\u554A'}, // 啊, first level-1 hanzi, entry 1410 from 0
        {0xD7, 0xF9, u'\u5EA7'}, // 座, last level-1 hanzi
        {0xD7, 0xFA, u'\u3000'}, // unassigned end of row 55
        {0xD8, 0xA1, u'\u4E8D'}, // 亍, first level-2 hanzi
        {0xF7, 0xFE, u'\u9F44'}, // 齄, last cell
    };
    for (const auto &k : known)
        EXPECT_EQ(CharListEntry(list, Gb2312Entry(k.hi, k.lo)), QString(QChar(k.ch)))
            << std::hex << k.hi << k.lo;
    EXPECT_EQ(Gb2312Entry(0xB0, 0xA1) - 1, 1410);
    EXPECT_FALSE(list.contains(u'\r') || list.contains(u'\n'));
}

TEST(Gb2312List, BuiltInCopyMatchesTheDeliveredFile) {
    EXPECT_EQ(LoadCharListFile(":/batch/GB2312.txt"),
              LoadCharListFile(RUNEPLOT_SOURCE_DIR "/app/resources/GB2312.txt"));
}

} // namespace
