#include "output/hex_lines.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), uint8_t{0});
    return v;
}

TEST(HexLines, CListEndsEveryByteWithACommaSixteenALine) {
    const auto bytes = Counting(33);
    const QStringList lines = HexLineC(bytes.data(), bytes.size(), QStringLiteral("  "));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0A,0x0B,0x0C,0x0D,"
                        "0x0E,0x0F,");
    EXPECT_TRUE(lines[1].startsWith("  0x10,"));
    EXPECT_EQ(lines[2], "  0x20,");
}

TEST(HexLines, ExactMultipleOfSixteenLeavesNoEmptyLine) {
    const auto bytes = Counting(32);
    EXPECT_EQ(HexLineC(bytes.data(), 32).size(), 2);
    EXPECT_EQ(HexLineAsm(bytes.data(), 32).size(), 2);
    EXPECT_EQ(TileByteLines(bytes.data(), 32, false).size(), 2);
}

TEST(HexLines, AsmListHasDbAndTrailingCommas) {
    const std::vector<uint8_t> bytes = {0x10, 0x10, 0x02};
    EXPECT_EQ(HexLineAsm(bytes.data(), 3), QStringList{"DB 010H,010H,002H,"});
    const auto many = Counting(17);
    const QStringList lines = HexLineAsm(many.data(), 17);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("DB 000H,001H,"));
    EXPECT_TRUE(lines[0].endsWith("00FH,"));
    EXPECT_EQ(lines[1], "DB 010H,");
}

TEST(HexLines, EmptyInputGivesOneEmptyDataLine) {
    EXPECT_EQ(HexLineC(nullptr, 0), QStringList{QString()});
    EXPECT_EQ(HexLineAsm(nullptr, 0), QStringList{"DB "});
    EXPECT_EQ(HexWordLines(nullptr, 0), QStringList{QString()});
    EXPECT_TRUE(TileByteLines(nullptr, 0, false).isEmpty());
}

TEST(HexLines, WordListNineALineUpperCase) {
    std::vector<uint16_t> words(10);
    std::iota(words.begin(), words.end(), uint16_t{0xABC0});
    const QStringList lines = HexWordLines(words.data(), words.size());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "0xABC0,0xABC1,0xABC2,0xABC3,0xABC4,0xABC5,0xABC6,0xABC7,0xABC8,");
    EXPECT_EQ(lines[1], "0xABC9,");
}

TEST(HexLines, TileLinesHaveNoCommaAfterTheLastByte) {
    const auto bytes = Counting(18);
    const QStringList c = TileByteLines(bytes.data(), 18, false);
    ASSERT_EQ(c.size(), 2);
    EXPECT_TRUE(c[0].endsWith("0x0F,"));
    EXPECT_EQ(c[1], "0x10,0x11");
    const QStringList a = TileByteLines(bytes.data(), 18, true);
    ASSERT_EQ(a.size(), 2);
    EXPECT_TRUE(a[0].startsWith("DB    000H,001H"));
    EXPECT_TRUE(a[0].endsWith("00FH"));
    EXPECT_EQ(a[1], "DB    010H,011H");
}

TEST(HexLines, HexDigitsWidensBeyondTheMinimum) {
    EXPECT_EQ(HexDigits(0x2C, 2), "2C");
    EXPECT_EQ(HexDigits(0x12C, 2), "12C");
    EXPECT_EQ(HexDigits(5, 4), "0005");
}

} // namespace
