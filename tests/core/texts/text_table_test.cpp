#include "texts/text_table.h"

#include "texts/language_all.h"
#include "texts/web_address.h"

#include <gtest/gtest.h>

namespace {

TextTable Sample() {
    return TextTable::Parse("# comment\n"
                            "string\tIDS_1\t中\tEnglish\n"
                            "string\tIDS_2\t只有中文\t<none>\n"
                            "string\tIDS_3\t<none>\t<none>\n"
                            "caption\tButton1\t按钮\tButton\n"
                            "items\tRadioGroup1.Items\t甲\\n乙\\n丙\tA\\nB\n"
                            "string\tIDS_4\t一\\\\二\\t三\tx {webhost} y\r\n"
                            "\n");
}

TEST(TextTable, TextInEachLanguageWithFallbackToLanguageOne) {
    const TextTable table = Sample();
    EXPECT_TRUE(table.Problems().isEmpty());
    EXPECT_EQ(table.Text(TextSection::Strings, "IDS_1", kEnglish), "English");
    EXPECT_EQ(table.Text(TextSection::Strings, "IDS_1", kChinese), "中");
    EXPECT_EQ(table.Text(TextSection::Strings, "IDS_2", kEnglish), "只有中文");
    EXPECT_EQ(table.Text(TextSection::Strings, "IDS_3", kEnglish), "");
    EXPECT_EQ(table.Text(TextSection::Strings, "IDS_99", kEnglish), "");
    // Sections are apart: a caption is no string.
    EXPECT_EQ(table.Text(TextSection::Strings, "Button1", kEnglish), "");
    EXPECT_EQ(table.Text(TextSection::Caption, "Button1", kEnglish), "Button");
}

TEST(TextTable, EscapesAndWebHost) {
    const TextTable table = Sample();
    EXPECT_EQ(table.Text(TextSection::Strings, "IDS_4", kChinese), "一\\二\t三");
    EXPECT_EQ(table.Text(TextSection::Strings, "IDS_4", kEnglish), QString("x %1 y").arg(kWebHost));
}

TEST(TextTable, ItemListsMayDifferInLengthPerLanguage) {
    const TextTable table = Sample();
    EXPECT_EQ(table.Items("RadioGroup1.Items", kChinese), QStringList({"甲", "乙", "丙"}));
    EXPECT_EQ(table.Items("RadioGroup1.Items", kEnglish), QStringList({"A", "B"}));
    EXPECT_TRUE(table.Items("Nothing.Items", kEnglish).isEmpty());
}

TEST(TextTable, IdsKeepFileOrder) {
    EXPECT_EQ(Sample().Ids(TextSection::Strings),
              QStringList({"IDS_1", "IDS_2", "IDS_3", "IDS_4"}));
}

TEST(TextTable, BadLinesAreSkippedAndReported) {
    const TextTable table = TextTable::Parse("string\tIDS_1\tonly three\n"
                                             "label\tX\ta\tb\n"
                                             "string\t\ta\tb\n"
                                             "string\tIDS_2\t\tb\n"
                                             "string\tIDS_3\ta\\q\tb\n"
                                             "string\tIDS_4\tgood\tgood\n");
    ASSERT_EQ(table.Problems().size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table.Problems()[i].line, i + 1);
    EXPECT_EQ(table.Text(TextSection::Strings, "IDS_4", kEnglish), "good");
    EXPECT_EQ(table.Text(TextSection::Strings, "IDS_2", kEnglish), "");
}

} // namespace
