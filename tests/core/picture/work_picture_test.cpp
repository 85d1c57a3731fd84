#include "picture/halftone_palette.h"
#include "picture/work_picture.h"
#include "picture_art.h"

#include "base/core_error.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

QImage SolidImage(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(WorkPicture, NewPictureIsEmptyColourForm) {
    WorkPicture picture;
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(picture.Form(), PictureForm::Colour);
}

TEST(WorkPicture, RowBytesRoundUp) {
    const int cases[][2] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {300, 38}, {500, 63}};
    for (const auto &c : cases)
        EXPECT_EQ(WorkPicture::RowBytes(c[0]), c[1]) << "width " << c[0];
}

TEST(WorkPicture, AllWhiteExportsSetRawBitsAndClearPackedBits) {
    WorkPicture picture = PictureFromArt(Art(3, std::string(9, '.')));
    EXPECT_EQ(picture.ExportRaw(), std::vector<uint8_t>(6, 0xFF));
    EXPECT_EQ(picture.ExportPacked(), std::vector<uint8_t>(6, 0x00));
}

TEST(WorkPicture, PackedBitPositions) {
    // Column 0 of row 0 is the top bit of byte 0; column 8 of row 1 (9 wide) the top bit of byte 3.
    WorkPicture picture = PictureFromArt({"#........", "........#"});
    EXPECT_EQ(picture.ExportPacked(), (std::vector<uint8_t>{0x80, 0x00, 0x00, 0x80}));
    EXPECT_EQ(picture.ExportRaw(), (std::vector<uint8_t>{0x7F, 0xFF, 0xFF, 0x7F}));
}

TEST(WorkPicture, ImportRawTakesRowsAndSkipsRowPadding) {
    // Rows of 3 bytes for a 10-pixel-wide picture: the third byte of each row is not a pixel.
    const uint8_t rows[] = {0x0F, 0xFF, 0x00, 0xFF, 0xBF, 0x00};
    WorkPicture picture;
    picture.ImportRaw(10, 2, 3, rows, sizeof rows);
    EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
    EXPECT_EQ(ArtOf(picture), (Art{"####......", ".........#"}));
}

TEST(WorkPicture, ImportRawRejectsShortBuffers) {
    const uint8_t rows[4] = {};
    WorkPicture picture = PictureFromArt({"#."});
    EXPECT_THROW(picture.ImportRaw(9, 2, 1, rows, sizeof rows), CoreError); // rows too short
    EXPECT_THROW(picture.ImportRaw(9, 3, 2, rows, sizeof rows), CoreError); // buffer too short
    EXPECT_EQ(ArtOf(picture), (Art{"#."})) << "a refused import leaves the picture";
}

TEST(WorkPicture, EnlargingKeepsTopLeftAndAddsWhite) {
    Art art = InkRectangle(8, 8, 0, 7, 0, 7);
    art[3][4] = '.';
    WorkPicture picture = PictureFromArt(art);
    picture.Resize(10, 12);
    EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
    Art expected(12, std::string(10, '.'));
    for (int y = 0; y < 8; ++y)
        expected[y].replace(0, 8, art[y]);
    EXPECT_EQ(ArtOf(picture), expected);
}

TEST(WorkPicture, ShrinkingCropsRightAndBottom) {
    WorkPicture picture = PictureFromArt({"#..#", ".##.", "####"});
    picture.Resize(3, 2);
    EXPECT_EQ(ArtOf(picture), (Art{"#..", ".##"}));
}

TEST(WorkPicture, ResizeKeepsIndexedAndColourForms) {
    WorkPicture colour(SolidImage(2, 2, qRgb(200, 10, 10)));
    colour.Resize(3, 3);
    EXPECT_EQ(colour.Form(), PictureForm::Colour);
    EXPECT_EQ(colour.GetPixel(1, 1), 0xC80A0A);
    EXPECT_EQ(colour.GetPixel(2, 2), 0xFFFFFF);

    WorkPicture indexed(SolidImage(2, 2, qRgb(255, 0, 0)));
    indexed.ToIndexed();
    indexed.Resize(0, 5);
    indexed.Resize(3, 3); // the form survives an empty moment
    EXPECT_EQ(indexed.Form(), PictureForm::Indexed);
    EXPECT_EQ(indexed.GetPixel(0, 0), 0xFFFFFF);
}

TEST(WorkPicture, NegativeSizeIsRefused) {
    WorkPicture picture;
    EXPECT_THROW(picture.Resize(-1, 4), CoreError);
}

TEST(WorkPicture, PixelsOutsideAreInvalidAndIgnored) {
    WorkPicture picture = PictureFromArt({"..", ".."});
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        EXPECT_EQ(picture.GetPixel(x, y), -1);
        picture.SetPixel(x, y, 0);
    }
    EXPECT_EQ(ArtOf(picture), (Art{"..", ".."}));
    picture.SetPixel(1, 0, 0);
    EXPECT_EQ(picture.GetPixel(1, 0), 0);
}

TEST(WorkPicture, GreyLevelDecidesInk) {
    struct Case {
        QRgb colour;
        bool ink;
    } const cases[] = {
        {qRgb(0, 0, 0), true},        {qRgb(255, 255, 255), false}, {qRgb(127, 127, 127), true},
        {qRgb(128, 128, 128), false}, {qRgb(0, 255, 0), false}, // grey 150
        {qRgb(255, 0, 0), true},                                // grey 76
        {qRgb(0, 0, 255), true},                                // grey 27
        {qRgb(255, 255, 0), false},                             // grey 226
        {qRgb(0, 217, 0), true},  // grey 127: the last green that inks
        {qRgb(0, 218, 0), false}, // grey 128
    };
    for (const Case &c : cases) {
        for (bool grey : {false, true}) {
            WorkPicture picture(SolidImage(3, 1, c.colour));
            grey ? picture.ReduceToMono() : picture.ToMonochrome();
            EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
            EXPECT_EQ(ArtOf(picture), (Art{c.ink ? "###" : "..."}))
                << std::hex << c.colour << (grey ? " ReduceToMono" : " ToMonochrome");
        }
    }
}

TEST(WorkPicture, PalettedPicturesReduceByTheirColours) {
    // A 1-bit picture with another palette is in the colour form; an indexed one likewise reduces.
    QImage twoColour(4, 1, QImage::Format_Mono);
    twoColour.setColorTable({qRgb(255, 255, 0), qRgb(0, 0, 128)});
    for (int x = 0; x < 4; ++x)
        twoColour.setPixel(x, 0, x % 2);
    WorkPicture picture(twoColour);
    EXPECT_EQ(picture.Form(), PictureForm::Colour);
    picture.ToMonochrome();
    EXPECT_EQ(ArtOf(picture), (Art{".#.#"}));

    QImage indexed(3, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 10, 10), qRgb(240, 240, 240), qRgb(130, 130, 130)});
    for (int x = 0; x < 3; ++x)
        indexed.setPixel(x, 0, x);
    WorkPicture fromIndexed(indexed);
    fromIndexed.ReduceToMono();
    EXPECT_EQ(ArtOf(fromIndexed), (Art{"#.."}));
}

TEST(WorkPicture, ToMonochromeLeavesMonochromeUntouched) {
    WorkPicture picture = PictureFromArt({"#.#", ".#."});
    const uchar *before = picture.Image().constBits();
    picture.ToMonochrome();
    picture.ReduceToMono();
    EXPECT_EQ(picture.Image().constBits(), before) << "no conversion ran";
}

TEST(WorkPicture, HalftonePaletteHoldsTheSystemColours) {
    const QVector<QRgb> &palette = HalftonePalette();
    ASSERT_EQ(palette.size(), 256);
    EXPECT_EQ(palette[0], qRgb(0, 0, 0));
    EXPECT_EQ(palette[9], qRgb(166, 202, 240));
    EXPECT_EQ(palette[246], qRgb(255, 251, 240));
    EXPECT_EQ(palette[255], qRgb(255, 255, 255));
    EXPECT_EQ(palette[249], qRgb(255, 0, 0));
    QSet<QRgb> distinct(palette.begin(), palette.end());
    EXPECT_EQ(distinct.size(), 256) << "each colour once, so nearest colours are unambiguous";
}

TEST(WorkPicture, ToIndexedMapsToNearestHalftoneEntry) {
    QImage image(5, 1, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(250, 2, 3),
                            qRgb(51, 102, 153)};
    for (int x = 0; x < 5; ++x)
        image.setPixel(x, 0, colours[x]);
    WorkPicture picture(image);
    std::vector<uint8_t> indices = picture.ExportIndexed();
    EXPECT_EQ(picture.Form(), PictureForm::Indexed);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 255);
    EXPECT_EQ(indices[2], 249);
    EXPECT_EQ(indices[3], 249);
    EXPECT_EQ(picture.Palette()[indices[4]], qRgb(51, 102, 153));
    EXPECT_EQ(picture.Palette(), HalftonePalette());
}

TEST(WorkPicture, MonochromeToIndexedGivesBlackZeroWhite255) {
    WorkPicture picture = PictureFromArt({"#.", ".#"});
    EXPECT_EQ(picture.ExportIndexed(), (std::vector<uint8_t>{0, 255, 255, 0}));
}

TEST(WorkPicture, EightBitPictureKeepsItsOwnPalette) {
    QImage image(3, 2, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < 20; ++i)
        table.append(qRgb(i * 10, 255 - i * 10, 7));
    image.setColorTable(table);
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, uint(i * 3));
    WorkPicture picture(image);
    EXPECT_EQ(picture.ExportIndexed(), (std::vector<uint8_t>{0, 3, 6, 9, 12, 15}));
    QVector<QRgb> palette = picture.Palette();
    ASSERT_EQ(palette.size(), 256);
    EXPECT_EQ(palette.mid(0, 20), table);
    EXPECT_EQ(palette[20], qRgb(0, 0, 0)) << "unused entries are black";
}

TEST(WorkPicture, GreyPictureIndexesByItsGreyLevel) {
    QImage grey(2, 1, QImage::Format_Grayscale8);
    grey.setPixel(0, 0, qRgb(77, 77, 77));
    grey.setPixel(1, 0, qRgb(200, 200, 200));
    WorkPicture picture(grey);
    EXPECT_EQ(picture.ExportIndexed(), (std::vector<uint8_t>{77, 200}));
    EXPECT_EQ(picture.Palette()[77], qRgb(77, 77, 77));
}

TEST(WorkPicture, ExportRawOfColourPictureLeavesItAlone) {
    QImage image = SolidImage(3, 1, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    WorkPicture picture(image);
    EXPECT_EQ(picture.ExportRaw(), (std::vector<uint8_t>{0xBF}));
    EXPECT_EQ(picture.Form(), PictureForm::Colour);
}

} // namespace
