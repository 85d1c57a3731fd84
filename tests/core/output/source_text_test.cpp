#include "output/source_text.h"

#include <gtest/gtest.h>

namespace {

TEST(SourceText, QuotedValuesCannotLeaveTheirComment) {
    struct Case {
        const char *text;
        const char *c;
        const char *assembler;
    };
    const Case cases[] = {
        {"A */ 0x55,0x55, /*", "A * / 0x55,0x55, / *", "A */ 0x55,0x55, /*"},
        {"*/*/", "* / * /", "*/*/"},
        {"/home/a*b/x.bmp", "/home/a*b/x.bmp", "/home/a*b/x.bmp"},
        {"A\nDB 055H", "A DB 055H", "A DB 055H"},
        {"a\r\nb\tc", "a  b\tc", "a  b\tc"},
        {"nul\x01", "nul ", "nul "},
        {"字模", "字模", "字模"},
        {"what?\?/", "what?? /", "what?\?/"},
    };
    for (const Case &k : cases) {
        const QString text = QString::fromUtf8(k.text);
        EXPECT_EQ(CommentSafe(text, 0), QString::fromUtf8(k.c)) << k.text;
        EXPECT_EQ(CommentSafe(text, 1), QString::fromUtf8(k.assembler)) << k.text;
    }
    EXPECT_EQ(CommentSafe(QString(QChar(0x2028)) + QChar(0) + "x", 0), "  x");
    EXPECT_EQ(CommentLine("a*/b", 0), "/* a* /b */");
    EXPECT_EQ(CommentLine("a\nb", 1), "; a b");
}

TEST(SourceText, LabelsAndDeclarations) {
    EXPECT_EQ(AssemblerLabel("unsigned char code Bmp001"), "Bmp001");
    EXPECT_EQ(AssemblerLabel("Font007"), "Font007");
    EXPECT_TRUE(DeclaresByteArray("unsigned char code Bmp001"));
    EXPECT_TRUE(DeclaresByteArray("const uint8_t\tBmp001"));
    EXPECT_FALSE(DeclaresByteArray("const unsigned short Bmp001"));
    EXPECT_FALSE(DeclaresByteArray("Bmp001"));
}

} // namespace
