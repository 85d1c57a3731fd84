// The character set list: entries, the list file loading rule and the GB2312 list.
#include "batch/char_list.h"
#include "core_error.h"
#include "support/file_bytes.h"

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
        // The same bytes without the mark are 8-bit text: A, NUL, B, NUL.
        {"no mark", Bytes({0x41, 0x00, 0x42, 0x00}), QString::fromUtf16(u"A\0B\0", 4)},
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
    // GB2312 bytes of 啊 are no UTF-8; reading them anyway would fill the library
    // with replacement characters.
    EXPECT_THROW(DecodeCharList(QByteArray("A\xB0\xA1"), "gb.txt"), CoreError);
    EXPECT_THROW(DecodeCharList(Bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), "odd.txt"), CoreError);
    try {
        DecodeCharList(QByteArray("\xC3"), "cut.txt");
        FAIL() << "no error for a cut UTF-8 sequence";
    } catch (const CoreError &e) {
        EXPECT_NE(std::string(e.what()).find("cut.txt"), std::string::npos) << e.what();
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
