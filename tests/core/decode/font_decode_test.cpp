#include "decode/font_decode.h"

#include "base/core_error.h"
#include "base/formats.h"
#include "decode/font_verify.h"
#include "output_fixtures.h"

#include <gtest/gtest.h>

namespace {

// A picture of four colours (black, white, red, blue) for the NES and GBA formats.
WorkPicture ColourPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[(x / 3 + y * y) % 4]);
    return WorkPicture(image);
}

struct DocumentCase {
    int format;
    bool compress;
    bool assembler;
    bool widthHeight;
    int notes;
    bool autoName;
};

QString Describe(const DocumentCase &c) {
    return QStringLiteral("format %1%2%3%4 notes %5%6")
        .arg(c.format)
        .arg(c.compress ? " compressed" : "")
        .arg(c.assembler ? " asm" : " C")
        .arg(c.widthHeight ? " W&H" : "")
        .arg(c.notes)
        .arg(c.autoName ? " autoname" : "");
}

struct RoundTrip : ::testing::Test {
    LanguageAll texts;
    OutputState state;

    Settings SettingsFor(const DocumentCase &c) {
        Settings s;
        s.KernoFormat = c.format;
        s.KernoCompress = c.compress;
        s.TxtFormat = c.assembler ? 1 : 0;
        s.CheckWidth = c.widthHeight;
        s.Comment = c.notes;
        s.AutoName = c.autoName;
        return s;
    }

    FontDocument Make(const Settings &s, WorkPicture &picture) {
        state.InputText = "A";
        return OutputFont({s, state, texts, FixedTime()}, picture);
    }

    // Documents that name their size decode alone; the others need the picture's size.
    static bool NeedsCell(const DocumentCase &c) {
        if (c.format == 6)
            return false;
        if (c.format >= 4)
            return c.notes == 2;
        return c.notes == 2 && !c.widthHeight;
    }

    void Check(const DocumentCase &c, WorkPicture picture) {
        SCOPED_TRACE(Describe(c).toStdString());
        const Settings s = SettingsFor(c);
        const FontDocument doc = Make(s, picture);
        ASSERT_TRUE(doc.error.isEmpty());
        DecodeOptions options;
        options.format = c.format;
        options.compress = c.compress;
        options.widthHeight = c.widthHeight;
        if (NeedsCell(c))
            options.cell = QSize(picture.Width(), picture.Height());
        const DecodedFont decoded = DecodeFontText(doc.lines.join("\r\n"), options);
        EXPECT_EQ(PictureMismatch(decoded, picture), QString());
        EXPECT_EQ(decoded.compressed, c.compress && c.format != 4 && c.format != 5);
        // The decoded picture makes the same bytes again.
        WorkPicture again(decoded.image);
        const FontDocument remade = Make(s, again);
        EXPECT_EQ(FlattenBytes(ReadFontText(remade.lines.join("\n"))),
                  FlattenBytes(ReadFontText(doc.lines.join("\n"))));
    }
};

TEST_F(RoundTrip, EveryFormatAndDocumentShapeGivesThePictureBack) {
    for (int format = 0; format <= 6; ++format)
        for (int notes = 0; notes <= 2; ++notes)
            for (int flags = 0; flags < 16; ++flags) {
                const DocumentCase c{format,          bool(flags & 1), bool(flags & 2),
                                     bool(flags & 4), notes,           bool(flags & 8)};
                if (format < 4) {
                    Check(c, SamplePicture(13, 10));
                    Check(c, SamplePicture(16, 16));
                } else {
                    Check(c, ColourPicture(16, 8));
                }
            }
}

TEST_F(RoundTrip, SizesAboveTheRecordsByteComeFromTheNotesOrTheGuess) {
    WorkPicture wide = SamplePicture(300, 3);
    Settings s = SettingsFor({0, false, false, true, 0, true});
    const QString doc = Make(s, wide).lines.join("\n");
    DecodeOptions options;
    EXPECT_EQ(DecodeFontText(doc, options).image.width(), 300); // the notes say 300X3
    s.Comment = 2;
    const QString bare = Make(s, wide).lines.join("\n");
    options.widthHeight = true;
    EXPECT_THROW(DecodeFontText(bare, options), CoreError); // 0x2C wide but 38 bytes a row
    options.cell = QSize(300, 3);
    options.cellIsFallback = true;
    EXPECT_EQ(PictureMismatch(DecodeFontText(bare, options), wide), QString());
}

TEST(FontDecode, MalformedDataIsAnErrorSayingWhere) {
    struct Case {
        const char *text;
        int format;
        bool compress;
        QSize cell;
        const char *message;
    };
    // clang-format off
    const Case cases[] = {
        {"0x01,0x02", 0, false, {8, 4},
         "too few bytes: 2, where 8 x 4 pixels in horizontal scan need 4 (the data ends on line 1)"},
        {"0x01,\n0x02,0x03", 2, false, {2, 4},
         "too many bytes: 3, where 2 x 4 pixels in vertical scan need 2 (the data ends on line 2)"},
        {"0x3C,0x00", 0, true, {8, 4},
         "the compressed data ends inside a run token (its last bytes), after 1 of the 4 bytes "
         "of the picture"},
        {"0x3C,0xFF,0x00,0x01", 0, true, {8, 4},
         "the compressed data ends inside a run token (its last bytes), after 1 of the 4 bytes "
         "of the picture"},
        {"0x3C,0x00,0x01", 0, true, {8, 4},
         "the compressed data gives 2 bytes; the picture needs 4"},
        {"0x01", 0, false, {},
         "the data carries no size (no W&H line, notes or compression line): give --cell WxH"},
        {"; Width x Height (pixels) :9000X9000\n0x00,0x00,0x00,0x05", 0, true, {},
         "a 9000 x 9000 picture is larger than the decoder takes (16777216 pixels)"},
        {"0x01E0", 1, false, {16, 1},
         "line 1: 0x01E0 is a 16-bit value; this format's data is bytes"},
        {"0x01", 4, false, {},
         "NES tile data carries no size: give --cell WxH"},
        {"0x00,0x00,\n};\nPAL[]=\n{\n0x0E,", 4, false, {8, 8},
         "too few bytes: 2, where 8 x 8 pixels of NES 4-colour tiles need 16 (the data ends on "
         "line 1)"},
        // A size line of zeros is no picture.
        {"0x00,0x00,0x00, //Width pixels", 0, false, {},
         "the data gives 0 x 0 pixels: a side of 0 pixels holds no glyph"},
        {"0x01", 0, false, {0, 5},
         "the data gives 0 x 5 pixels: a side of 0 pixels holds no glyph"},
        {"0x01,0x02", 6, false, {},
         "too few bytes: 2, where the GBA bitmap's palette and size words need 516 (the data "
         "ends on line 1)"},
    };
    // clang-format on
    for (const Case &c : cases) {
        DecodeOptions options;
        options.format = c.format;
        options.compress = c.compress;
        if (c.cell.isValid())
            options.cell = c.cell;
        try {
            const DecodedFont decoded = DecodeFontText(c.text, options);
            ADD_FAILURE() << c.text << ": decoded as " << decoded.Summary().toStdString();
        } catch (const CoreError &e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST(FontDecode, GbaBitmapMissingItsLastPixelIsNoPicture) {
    // 3 x 1 pixels: 519 bytes, of which the word list holds 518.
    std::vector<uint8_t> buffer(518, 0);
    buffer[512] = 3;
    buffer[514] = 1;
    DecodeOptions options;
    options.format = 6;
    try {
        DecodeFontBytes(buffer, options);
        ADD_FAILURE();
    } catch (const CoreError &e) {
        EXPECT_EQ(std::string(e.what()),
                  "too few bytes: the 3 x 1 bitmap's last pixel is missing (an odd pixel count "
                  "does not fill the last 16-bit word)");
    }
}

TEST(FontDecode, BinLibraryRecordsPlainAndCompressed) {
    WorkPicture glyphs[3] = {SamplePicture(12, 14), MonoPicture(12, 14, {}),
                             MonoPicture(12, 14, {{5, 5}, {11, 13}})};
    for (int format = 0; format < 4; ++format)
        for (bool compress : {false, true}) {
            std::vector<std::vector<uint8_t>> records;
            std::vector<uint8_t> library;
            for (WorkPicture &g : glyphs) {
                records.push_back(
                    MonoFontBytes(g, kFormats[format].scan, kFormats[format].order, compress));
                library.insert(library.end(), records.back().begin(), records.back().end());
            }
            DecodeOptions options;
            options.format = format;
            options.compress = compress;
            options.cell = QSize(12, 14);
            for (int i = 0; i < 3; ++i) {
                const std::vector<uint8_t> record = BinLibraryRecord(library, options, i);
                EXPECT_EQ(record, records[static_cast<size_t>(i)]) << format << compress << i;
                EXPECT_EQ(PictureMismatch(DecodeFontBytes(record, options), glyphs[i]), QString());
            }
            EXPECT_THROW(BinLibraryRecord(library, options, 3), CoreError);
            // Record after record, each read from where the last one ended.
            size_t end = 0;
            for (const std::vector<uint8_t> &record : records)
                EXPECT_EQ(BinLibraryRecord(library, options, 0, end, &end), record);
            EXPECT_EQ(end, library.size());
        }
    EXPECT_EQ(Gb2312RecordIndex("A1A1"), 0);
    EXPECT_EQ(Gb2312RecordIndex("B0A1"), 1410);
    EXPECT_EQ(Gb2312RecordIndex("f7fe"), 8177);
    for (const char *bad : {"A0A1", "B0FF", "B0A", "XYZW"})
        EXPECT_THROW(Gb2312RecordIndex(bad), CoreError) << bad;
}

TEST(FontDecode, GlyphDrawnWithHashAndDot) {
    WorkPicture picture = MonoPicture(3, 2, {{0, 0}, {1, 1}});
    DecodeOptions options;
    options.cell = QSize(3, 2);
    const DecodedFont decoded = DecodeFontText("0x80,0x40", options);
    EXPECT_EQ(DrawGlyph(decoded.image), (QStringList{"#..", ".#."}));
    EXPECT_EQ(decoded.Summary(), "3 x 2 pixels, hmono, 2 bytes");
}

} // namespace
