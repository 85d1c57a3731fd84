// The dialog's label lines and the header block of a TXT library.
#include "batch/lib_lines.h"
#include "batch/lib_progress.h"
#include "texts/language_all.h"

#include <gtest/gtest.h>

namespace {

LibHeaderValues SampleValues() {
    LibHeaderValues values;
    values.entryCount = 3;
    values.fontLine = LibFontLine("WenQuanYi Zen Hei", 12, LanguageAll());
    values.cellWidth = 16;
    values.cellHeight = 15;
    values.dataSize = 30;
    values.align = LibAlign::TopLeft;
    return values;
}

TEST(LibHeaderLines, NineLinesQuotingTheDialogInEnglish) {
    LanguageAll texts;
    const QStringList lines = LibHeaderLines(SampleValues(), 0, texts);
    const QString rule(56, '-');
    const QStringList expected = {
        "/*" + rule,
        texts.GetText("TForm1", "IDS_117") + "V3.92",
        "The library contains Fonts:3",
        "Font source :  WenQuanYi Zen Hei 12 Size",
        "Font width :16Pixel",
        "Font height :15Pixel",
        "Font LIB Size : 90 Bytes",
        "Alignment mode :Top Left",
        rule + "*/",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(lines[1].startsWith("The font development tool is Runeplot from "))
        << lines[1].toStdString();

    // The assembler form: the same texts as ";" comment lines.
    const QStringList assembler = LibHeaderLines(SampleValues(), 1, texts);
    ASSERT_EQ(assembler.size(), 9);
    EXPECT_EQ(assembler.first(), ";" + rule);
    EXPECT_EQ(assembler.last(), ";" + rule);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(assembler[i], "; " + expected[i]);
}

TEST(LibHeaderLines, FollowTheActiveLanguage) {
    LanguageAll texts;
    texts.SetActiveLanguage(kChinese);
    const QStringList lines = LibHeaderLines(SampleValues(), 0, texts);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[2], QString("字库含有的字模数：3"));
    EXPECT_EQ(lines[4], QString("字模宽度：16像素点"));
    EXPECT_EQ(lines[7], QString("对齐方式：左上角对齐"));
}

TEST(LibLines, SizeAndTargetLines) {
    LanguageAll texts;
    // 8,178 cells of 300,000 bytes: beyond 32 bits.
    EXPECT_EQ(LibSizeLine(8178, 300000, texts), QString("Font LIB Size : 2453400000 Bytes"));
    EXPECT_EQ(LibTargetLine(LibFormat::Txt, "/src/font.C", "/bin/Font.dat", texts),
              QString("Export to : /src/font.C"));
    EXPECT_EQ(LibTargetLine(LibFormat::Bin, "/src/font.C", "/bin/Font.dat", texts),
              QString("New BIN file : /bin/Font.dat"));
}

} // namespace

namespace {

TEST(LibProgressLine, BarCountRateAndTimeLeft) {
    EXPECT_EQ(LibProgressLine(0, 8178, 0, 10), QString("[----------]     0/8178  -/s  - left"));
    EXPECT_EQ(LibProgressLine(4089, 8178, 500, 10),
              QString("[#####-----]  4089/8178  8178/s  0:01 left"));
    EXPECT_EQ(LibProgressLine(8178, 8178, 125000, 10),
              QString("[##########]  8178/8178  65/s  0:00 left"));
}

} // namespace
