#include "base/crc32.h"
#include "decode/font_match.h"
#include "decode/font_verify.h"

#include "output_fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(Crc32, StandardCheckValue) {
    const char *digits = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t *>(digits), 9), 0xCBF43926u);
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(FontMatch, FindsTheSettingsThatMadeTheBytes) {
    // Asymmetric in every direction, so no two candidates make the same bytes.
    WorkPicture glyph = MonoPicture(10, 9, {{0, 0}, {1, 0}, {2, 1}, {9, 8}, {4, 6}, {0, 7}});
    for (int format = 0; format < 4; ++format)
        for (int variant = 0; variant < 16; ++variant) {
            MatchCandidate made;
            made.format = format;
            made.inverted = variant & 1;
            made.swapped = variant & 2;
            made.widthHeight = variant & 4;
            made.compress = variant & 8;
            const std::vector<uint8_t> bytes = CandidateBytes(made, glyph);
            const std::vector<MatchCandidate> found = MatchFontBytes(bytes, glyph);
            ASSERT_EQ(found.size(), 64u);
            EXPECT_EQ(found[0].differingBits, 0);
            EXPECT_EQ(found[0].Options(), made.Options());
            EXPECT_GT(found[1].differingBits, 0) << made.Options().toStdString();
        }
}

TEST(FontMatch, OptionsAndNearestCandidate) {
    MatchCandidate c;
    c.format = 3;
    EXPECT_EQ(c.Options(), "--format vmono-lsb --no-wh");
    c.widthHeight = c.compress = c.inverted = c.swapped = true;
    EXPECT_EQ(c.Options(),
              "--format vmono-lsb --compress  # ink inverted, bytes swapped in 16-bit words");

    WorkPicture glyph = SamplePicture(8, 8);
    MatchCandidate plain;
    plain.format = 2;
    std::vector<uint8_t> bytes = CandidateBytes(plain, glyph);
    bytes[3] ^= 0x81; // two bits off, as a datasheet typo would be
    const std::vector<MatchCandidate> found = MatchFontBytes(bytes, glyph);
    EXPECT_EQ(found[0].differingBits, 2);
    EXPECT_EQ(found[0].Options(), "--format vmono --no-wh");
}

TEST(FontVerify, RecordsAndDocumentsThatDoNotShowThePictureFail) {
    WorkPicture glyph = SamplePicture(12, 10);
    Settings settings;
    settings.KernoFormat = 2;
    std::vector<uint8_t> record = MonoFontBytes(glyph, 1, 0, false);
    VerifyResult ok = VerifyRecord(settings, glyph, record);
    EXPECT_TRUE(ok.ok) << ok.mismatch.toStdString();
    EXPECT_EQ(ok.bytes, record.size());
    EXPECT_EQ(ok.crc, Crc32(record.data(), record.size()));

    record[13] ^= 0x40; // the second band's column 1, its row 1: pixel (1, 9)
    const VerifyResult bad = VerifyRecord(settings, glyph, record);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.mismatch, "pixel (1, 9): paper in the picture, ink in the bytes");

    record.pop_back();
    EXPECT_EQ(VerifyRecord(settings, glyph, record).mismatch,
              "too few bytes: 23, where 12 x 10 pixels in vertical scan need 24");

    // A document of another picture's size.
    LanguageAll texts;
    OutputState state;
    WorkPicture other = SamplePicture(12, 9);
    const FontDocument doc = OutputFont({settings, state, texts, FixedTime()}, other);
    EXPECT_EQ(VerifyDocument(settings, glyph, doc.lines).mismatch,
              "the bytes hold a 12 x 9 picture, the picture is 12 x 10");
    EXPECT_TRUE(VerifyDocument(settings, other, doc.lines).ok);
}

// A GBA bitmap of an odd pixel count printed as 16-bit words still carries its last
// pixel (in a last word padded with 0), in either text form and under a word heading.
TEST(FontVerify, GbaWordsOfAnOddPixelCountHoldTheLastPixel) {
    struct Case {
        int comment;
        int txtFormat;
        const char *name;
    };
    for (const Case &c :
         {Case{2, 0, ""}, Case{2, 1, ""}, Case{0, 0, "const unsigned short Bmp001"}}) {
        SCOPED_TRACE(c.comment * 10 + c.txtFormat);
        Settings settings;
        settings.KernoFormat = 6;
        settings.Comment = c.comment;
        settings.TxtFormat = c.txtFormat;
        LanguageAll texts;
        OutputState state;
        if (*c.name)
            state.NameOfKerno = c.name;
        WorkPicture glyph = SamplePicture(3, 3);
        const FontDocument doc = OutputFont({settings, state, texts, FixedTime()}, glyph);
        EXPECT_EQ(doc.state.DataSize, 9 + 516);
        const VerifyResult verified = VerifyDocument(settings, glyph, doc.lines);
        EXPECT_TRUE(verified.ok) << verified.mismatch.toStdString();
    }
}

} // namespace
