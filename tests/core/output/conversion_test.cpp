#include "output/conversion.h"

#include "base/core_error.h"
#include "output/hex_lines.h"
#include "output_fixtures.h"

#include <gtest/gtest.h>

namespace {

uint8_t Reversed(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        r = static_cast<uint8_t>(r << 1 | ((b >> i) & 1));
    return r;
}

// Straightforward scans of a picture, to check what the driver prints.
std::vector<uint8_t> ReferenceScan(const WorkPicture &picture, bool vertical, bool reversed) {
    const int w = picture.Width(), h = picture.Height();
    auto ink = [&](int x, int y) { return picture.GetPixel(x, y) == 0; };
    std::vector<uint8_t> out;
    if (!vertical) {
        for (int y = 0; y < h; ++y)
            for (int x0 = 0; x0 < w; x0 += 8) {
                uint8_t b = 0;
                for (int k = 0; k < 8; ++k)
                    b = static_cast<uint8_t>(b << 1 | (x0 + k < w && ink(x0 + k, y)));
                out.push_back(b);
            }
    } else {
        for (int y0 = 0; y0 < h; y0 += 8)
            for (int x = 0; x < w; ++x) {
                uint8_t b = 0;
                for (int k = 0; k < 8; ++k)
                    b = static_cast<uint8_t>(b << 1 | (y0 + k < h && ink(x, y0 + k)));
                out.push_back(b);
            }
    }
    if (reversed)
        for (uint8_t &b : out)
            b = Reversed(b);
    return out;
}

struct ConversionFixture : ::testing::Test {
    LanguageAll texts;
    Settings settings;
    OutputState state;
    ConversionFixture() { state.InputText = "A"; }
    FontDocument Convert(WorkPicture &picture) {
        return OutputFont({settings, state, texts, FixedTime()}, picture);
    }
    // The lines after the header.
    QStringList DataLines(const FontDocument &doc) {
        return doc.lines.mid(doc.state.NotesLines.size());
    }
};

TEST_F(ConversionFixture, ManualExampleSixteenBySixteenInC) {
    WorkPicture picture = SamplePicture(16, 16);
    const FontDocument doc = Convert(picture);
    ASSERT_EQ(doc.lines.size(), 13);
    EXPECT_EQ(doc.lines[0], "unsigned char code Bmp001[]=");
    EXPECT_EQ(doc.lines[9], "0x10,0x10,0x02,//Width pixels,Height pixels,Width bytes");
    const auto bytes = ReferenceScan(picture, false, false);
    EXPECT_EQ(doc.lines.mid(10, 2), HexLineC(bytes.data(), bytes.size()));
    EXPECT_EQ(doc.lines[10], "0xFF,0xFF,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,"
                             "0x00,0x01,0x00,");
    EXPECT_EQ(doc.lines[12], "};");
    EXPECT_EQ(doc.state.DataSize, 32);
}

TEST_F(ConversionFixture, ManualExampleInAssembler) {
    settings.TxtFormat = 1;
    settings.Comment = 0;
    WorkPicture picture = SamplePicture(16, 16);
    const OutputTexts prepared(texts);
    const FontDocument doc = OutputFont({settings, state, texts, FixedTime(), &prepared}, picture);
    EXPECT_EQ(doc.lines, Convert(picture).lines);
    const QStringList data = DataLines(doc);
    ASSERT_EQ(data.size(), 3);
    EXPECT_EQ(data[0], "DB 010H,010H,002H,;Width pixels,Height pixels,Width bytes");
    EXPECT_TRUE(data[1].startsWith("DB 0FFH,0FFH,040H,"));
    EXPECT_TRUE(data[2].endsWith("H,"));
}

TEST_F(ConversionFixture, MonochromeFormatsScanAndOrderAsNamed) {
    struct Case {
        int format;
        bool vertical;
        bool reversed;
    };
    for (const Case c :
         {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
        settings.KernoFormat = c.format;
        settings.CheckWidth = false;
        settings.Comment = 2;
        state.NewSource = true;
        WorkPicture picture = SamplePicture(11, 9);
        const FontDocument doc = Convert(picture);
        const auto bytes = ReferenceScan(picture, c.vertical, c.reversed);
        EXPECT_EQ(doc.lines, HexLineC(bytes.data(), bytes.size())) << "format " << c.format;
        EXPECT_FALSE(doc.state.NewSource) << "format " << c.format;
    }
}

TEST_F(ConversionFixture, CompressedMonochromeHasTheSizeLineAndTheEngineForm) {
    settings.KernoCompress = true;
    settings.Comment = 2;
    WorkPicture picture = MonoPicture(16, 255, {{0, 0}});
    QStringList lines = Convert(picture).lines;
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "0x02,0xFF, //Width bytes,Height");
    EXPECT_EQ(lines[1], "0x10,0xFF,0x02,//Width pixels,Height pixels,Width bytes");
    // 0x80, then 509 zero bytes as one long-run token.
    EXPECT_EQ(lines[2], "0x80,0x00,0x00,0x01,0xFD,");

    settings.TxtFormat = 1;
    lines = Convert(picture).lines;
    EXPECT_EQ(lines[0], "DB    002H,0FFH    ;//Width bytes,Height");
}

// A size that does not fit its byte field: the compression line would hold a value no
// byte array takes, so the conversion is refused; the W&H line keeps the low byte and
// says so.
TEST_F(ConversionFixture, SizesBeyondTheirByteFields) {
    settings.Comment = 2;
    settings.KernoCompress = true;
    for (const auto &[w, h] : {std::pair{16, 300}, std::pair{2050, 8}}) {
        WorkPicture picture = MonoPicture(w, h, {});
        for (const int form : {0, 1}) {
            settings.TxtFormat = form;
            try {
                Convert(picture);
                ADD_FAILURE() << w << " x " << h << " was converted";
            } catch (const CoreError &e) {
                EXPECT_NE(std::string(e.what()).find(w > 255 ? "width in bytes 257" : "height 300"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
    settings.KernoCompress = false;
    settings.TxtFormat = 0;
    WorkPicture picture = MonoPicture(300, 2, {});
    const FontDocument doc = Convert(picture);
    ASSERT_EQ(doc.warnings.size(), 1);
    EXPECT_EQ(doc.warnings[0], "the W&H line holds the width 300 as 0x2C: it does not fit its "
                               "byte field (at most 255)");
    settings.CheckWidth = false;
    EXPECT_TRUE(Convert(picture).warnings.isEmpty());
}

TEST_F(ConversionFixture, WidthAndHeightLineKeepsTheLowByte) {
    settings.Comment = 2;
    WorkPicture picture = MonoPicture(300, 2, {});
    EXPECT_EQ(Convert(picture).lines[0], "0x2C,0x02,0x26,//Width pixels,Height pixels,Width bytes");
}

TEST_F(ConversionFixture, ZeroWidePictureGivesAnEmptyDataLine) {
    settings.Comment = 0;
    WorkPicture picture = MonoPicture(1, 5, {});
    picture.Resize(0, 5);
    const QStringList data = DataLines(Convert(picture));
    EXPECT_EQ(data,
              (QStringList{"0x00,0x05,0x00,//Width pixels,Height pixels,Width bytes", "", "};"}));
}

TEST_F(ConversionFixture, ClosingBraceRules) {
    WorkPicture picture = SamplePicture(8, 8);
    settings.AutoName = false;
    EXPECT_NE(Convert(picture).lines.last(), "};"); // monochrome without AutoName
    settings.AutoName = true;
    settings.Comment = 2;
    EXPECT_NE(Convert(picture).lines.last(), "};"); // monochrome without notes
    settings.Comment = 0;
    settings.TxtFormat = 2;
    EXPECT_NE(Convert(picture).lines.last(), "};"); // monochrome in neither C nor assembler
    settings.TxtFormat = 0;
    settings.Comment = 0;
    for (const int format : {4, 6}) {
        settings.KernoFormat = format;
        settings.AutoName = true;
        EXPECT_EQ(Convert(picture).lines.last(), "};") << format; // closes what it opened
        settings.AutoName = false;
        EXPECT_EQ(Convert(picture).lines.count("};"), 0) << format; // a bare list
        settings.AutoName = true;
        settings.TxtFormat = 1;
        EXPECT_EQ(Convert(picture).lines.count("};"), 0) << format; // assembler
        settings.TxtFormat = 0;
    }
}

TEST_F(ConversionFixture, NesTilesAndPaletteLayout) {
    for (const bool sixteen : {false, true}) {
        settings.KernoFormat = sixteen ? 5 : 4;
        settings.Comment = 0;
        WorkPicture picture = SamplePicture(16, 8);
        const FontDocument doc = Convert(picture);
        const QStringList data = DataLines(doc);
        const int dataLines = sixteen ? 4 : 2; // 2 tiles of 16 or 32 bytes
        ASSERT_EQ(data.size(), dataLines + 7);
        EXPECT_EQ(doc.state.DataSize, dataLines * 16);
        EXPECT_FALSE(data[dataLines - 1].endsWith(","));
        EXPECT_TRUE(data[dataLines - 2].endsWith(","));
        EXPECT_EQ(
            data.mid(dataLines, 5),
            (QStringList{"};", " ", "unsigned char code Bmp001PAL[]=", "{", "/* Palette */"}));
        EXPECT_EQ(data[dataLines + 5].count(','), sixteen ? 15 : 3);
        EXPECT_EQ(data.last(), "};");
        EXPECT_EQ(picture.Form(), PictureForm::Indexed);
    }
    settings.KernoFormat = 4;
    settings.TxtFormat = 1;
    WorkPicture picture = SamplePicture(8, 8);
    const QStringList data = DataLines(Convert(picture));
    EXPECT_TRUE(data[0].startsWith("DB    0"));
    // The label is the declaration's identifier.
    EXPECT_EQ(data.mid(1, 3), (QStringList{" ", "Bmp001PAL:", ";//Palette"}));
}

// Without a heading the tiles are a bare list that goes on in the user's array; the
// palette, which has no array of its own then, is quoted in comments.
TEST_F(ConversionFixture, NesTilesWithoutHeading) {
    settings.KernoFormat = 4;
    settings.AutoName = false;
    settings.Comment = 0;
    WorkPicture picture = SamplePicture(8, 8);
    QStringList data = DataLines(Convert(picture));
    ASSERT_EQ(data.size(), 4);
    EXPECT_TRUE(data[0].endsWith(","));
    EXPECT_EQ(data[1], " ");
    EXPECT_EQ(data[2], "/* Palette */");
    EXPECT_TRUE(data[3].startsWith("// 0x")) << data[3].toStdString();
    settings.TxtFormat = 1;
    data = DataLines(Convert(picture));
    ASSERT_EQ(data.size(), 4);
    EXPECT_EQ(data[2], ";//Palette");
    EXPECT_TRUE(data[3].startsWith("; DB    0")) << data[3].toStdString();
}

TEST_F(ConversionFixture, GbaBitmapWords) {
    settings.KernoFormat = 6;
    settings.Comment = 2;
    state.NewSource = true;
    WorkPicture picture = SamplePicture(5, 3); // odd pixel count: the last word is padded
    const FontDocument doc = Convert(picture);
    const int n = 5 * 3 + 516;
    EXPECT_EQ(doc.state.DataSize, n);
    EXPECT_EQ(doc.lines.size(), ((n + 1) / 2 + 8) / 9);
    const std::vector<uint8_t> indices = picture.ExportIndexed();
    EXPECT_TRUE(doc.lines.last().endsWith(QString::asprintf("0x00%02X,", indices.back())))
        << doc.lines.last().toStdString();
    // Words 256 and 257, the width and the height, are the 5th and 6th of line 28.
    EXPECT_EQ(doc.lines[28].mid(4 * 7, 14), "0x0005,0x0003,");
    EXPECT_TRUE(doc.state.NewSource); // kept by the bitmap path
    EXPECT_EQ(picture.Form(), PictureForm::Indexed);
}

// Under a heading that declares bytes the bitmap is printed as its bytes, little-endian,
// every one; the assembler form takes DW lines.
TEST_F(ConversionFixture, GbaBitmapFollowsTheDeclarationAndTheForm) {
    settings.KernoFormat = 6;
    settings.Comment = 0;
    WorkPicture picture = SamplePicture(5, 3);
    const int n = 5 * 3 + 516;
    QStringList data = DataLines(Convert(picture));
    EXPECT_EQ(data.size(), (n + 15) / 16 + 1);
    EXPECT_EQ(data[32].left(20), "0x05,0x00,0x03,0x00,"); // bytes 512 to 515
    EXPECT_EQ(data.last(), "};");
    state.NameOfKerno = "const unsigned short Bmp001";
    data = DataLines(Convert(picture));
    EXPECT_EQ(data.size(), (n / 2 + 8) / 9 + 1);
    settings.TxtFormat = 1;
    data = DataLines(Convert(picture));
    EXPECT_EQ(data.size(), (n / 2 + 8) / 9);
    EXPECT_EQ(data[28].mid(3 + 4 * 7, 14), "00005H,00003H,");
}

TEST_F(ConversionFixture, GbaBitmapPacked) {
    settings.KernoFormat = 6;
    settings.KernoCompress = true;
    settings.Comment = 0;
    WorkPicture picture = MonoPicture(240, 160, {});
    const FontDocument doc = Convert(picture);
    const QStringList data = DataLines(doc);
    // 38916 bytes = 0x9804; the pixels pack to 153 groups of 255 and one of 159.
    EXPECT_TRUE(data[0].startsWith("0x04,0x98,")) << data[0].toStdString();
    EXPECT_TRUE(data[0].endsWith(",//Src Size,Pack Size"));
    EXPECT_EQ(data.last(), "};");
    EXPECT_LT(doc.state.DataSize, 2000);
}

TEST_F(ConversionFixture, GbaBitmapRefusesWhatItsFieldsCannotHold) {
    settings.KernoFormat = 6;
    WorkPicture wide = MonoPicture(65536, 1, {});
    EXPECT_THROW(Convert(wide), CoreError);
    settings.KernoCompress = true;
    std::vector<std::pair<int, int>> noise;
    for (int i = 0; i < 300 * 300; i += 2)
        noise.emplace_back(i % 300, i / 300);
    WorkPicture big = MonoPicture(300, 300, noise); // 90516 bytes, over 16 bits
    EXPECT_THROW(Convert(big), CoreError);
    settings.KernoCompress = false;
    EXPECT_EQ(Convert(big).state.DataSize, 300 * 300 + 516);
}

TEST_F(ConversionFixture, NothingForAnEmptyPictureOrAnUnknownFormat) {
    WorkPicture empty;
    EXPECT_TRUE(Convert(empty).lines.isEmpty());
    settings.KernoFormat = 7;
    WorkPicture picture = SamplePicture(8, 8);
    const FontDocument doc = Convert(picture);
    EXPECT_TRUE(doc.lines.isEmpty());
    EXPECT_TRUE(doc.state.StatusText.isEmpty());
}

TEST_F(ConversionFixture, UnreadableCounterStopsTheConversion) {
    state.NameOfKerno = "Bmp0x1";
    state.NewSource = true;
    WorkPicture picture = SamplePicture(8, 8);
    const FontDocument doc = Convert(picture);
    EXPECT_EQ(doc.error, "'0x1' is not a valid integer value");
    EXPECT_TRUE(doc.lines.isEmpty());
    EXPECT_TRUE(doc.state.NewSource);
    EXPECT_EQ(doc.state.DataSize, 8);
}

} // namespace
