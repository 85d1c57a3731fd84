// Hex text: both text forms, the empty cases, and writers refusing a buffer of the other form.
#include <bitweave/Matrix.h>
#include <gtest/gtest.h>

#include <string>

#include "reference_engine.h"

namespace {

// Builds a string from the text buffer's pointer and reported size, so the terminating NUL that
// the engine counts in that size becomes part of the string; this is why every expected text below
// has '\0' appended.
std::string Text(const Matrix &m) {
    return std::string(m.GetCharBuffPoint(), m.GetCharBuffSize());
}

TEST(MatrixHexText, WritesBothForms) {
    struct {
        Bytes bytes;
        uint8_t form;
        std::string expected;
    } const cases[] = {
        {{0x00, 0x1F, 0xA0}, 1, std::string("0X00,0X1F,0XA0") + '\0'},
        {{0x00, 0x1F, 0xA0}, 2, std::string("00H,1FH,A0H") + '\0'},
        {{0xFF}, 1, std::string("0XFF") + '\0'},
        {{0xFF}, 2, std::string("FFH") + '\0'},
    };
    for (const auto &c : cases) {
        // The declared size doubles as the height and the width is 8, so each input byte is one
        // row of one packed byte.
        Matrix m(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 8,
                 static_cast<uint32_t>(c.bytes.size()));
        // Scan mode 0 and bit order 0 keep the bytes as given, so the text shows the input bytes,
        // and only the third argument, the text form, varies between cases.
        m.SetOperation(0, 0, c.form, nullptr);
        ASSERT_TRUE(m.CreativeOutCharData());
        EXPECT_EQ(Text(m), c.expected);
    }
}

TEST(MatrixHexText, NoTextForFormZeroOrEmptyResult) {
    const Bytes picture = {0x12};
    Matrix formZero(picture.data(), 1, 8, 1);
    EXPECT_TRUE(formZero.CreativeOutCharData());
    EXPECT_EQ(formZero.GetCharBuffSize(), 0u);

    // Height 0 leaves an empty result, so even with text form 1 there is nothing to write, and the
    // call still reports success.
    Matrix empty(picture.data(), 1, 8, 0);
    empty.SetOperation(1, 0, 1, nullptr);
    EXPECT_TRUE(empty.CreativeOutCharData());
    EXPECT_EQ(empty.GetCharBuffSize(), 0u);
}

TEST(MatrixHexText, TextFormChangeKeepsBytesAndRebuildsText) {
    const Bytes picture = {0x5A};
    Matrix m(picture.data(), 1, 8, 1);
    m.SetOperation(0, 0, 1, nullptr);
    ASSERT_TRUE(m.CreativeOutCharData());
    const uint8_t *bytes = m.GetBuffPoint();
    m.SetOperation(0, 0, 2, nullptr);
    // Changing only the text form drops the old text but keeps the scanned bytes, so the next
    // CreativeOutCharData rebuilds the text from that same allocation.
    EXPECT_EQ(m.GetCharBuffPoint(), nullptr);
    ASSERT_TRUE(m.CreativeOutCharData());
    EXPECT_EQ(m.GetBuffPoint(), bytes);
    EXPECT_EQ(Text(m), std::string("5AH") + '\0');
}

TEST(MatrixHexText, WritersRefuseABufferSizedForTheOtherForm) {
    const Bytes picture = {0x01, 0x02, 0x03};
    Matrix m(picture.data(), 3, 8, 3);
    // Text form 2 sizes the buffer for assembler form: three 3-character entries, two commas and a
    // NUL make 12 bytes.
    m.SetOperation(0, 0, 2, nullptr);
    ASSERT_TRUE(m.CreativeOutCharData());
    EXPECT_FALSE(m.CHexToChar()); // would write 15 characters into 12
    EXPECT_EQ(Text(m), std::string("01H,02H,03H") + '\0');
    // The writer that matches the buffer's form succeeds on that same buffer.
    EXPECT_TRUE(m.AsmHexToChar());

    // No text has been created yet, so both writers must fail.
    Matrix fresh(picture.data(), 3, 8, 3);
    EXPECT_FALSE(fresh.CHexToChar()); // no buffer at all
    EXPECT_FALSE(fresh.AsmHexToChar());
}

} // namespace
