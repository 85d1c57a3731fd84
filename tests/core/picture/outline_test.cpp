#include "picture/outline_effect.h"
#include "picture/sculpture.h"
#include "picture/work_picture.h"
#include "picture_art.h"

#include "base/core_error.h"

#include <gtest/gtest.h>

namespace {

TEST(OutlineEffect, SolidSquareBecomesRing) {
    WorkPicture picture = PictureFromArt(InkRectangle(16, 16, 4, 11, 4, 11));
    ASSERT_TRUE(OutlineEffect(picture));
    Art expected = InkRectangle(16, 16, 4, 11, 4, 11);
    for (int y = 5; y <= 10; ++y)
        expected[y].replace(5, 6, "......");
    EXPECT_EQ(ArtOf(picture), expected);
    EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
}

TEST(OutlineEffect, ThinStrokesAndBlankPicturesStay) {
    const Art cases[] = {
        {"..........", ".########.", ".########.", ".........."}, // two pixels thick
        {"#.#", ".#.", "#.#"},
        Art(3, std::string(9, '.')),
    };
    for (const Art &art : cases) {
        WorkPicture picture = PictureFromArt(art);
        OutlineEffect(picture);
        EXPECT_EQ(ArtOf(picture), art);
    }
}

TEST(OutlineEffect, InkAtTheEdgeStays) {
    // The outside counts as paper, so a full picture keeps its border.
    WorkPicture picture = PictureFromArt(Art(4, std::string(4, '#')));
    OutlineEffect(picture);
    EXPECT_EQ(ArtOf(picture), (Art{"####", "#..#", "#..#", "####"}));
}

TEST(OutlineEffect, ColourPictureIsMadeMonochromeFirst) {
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(qRgb(20, 0, 90));
    WorkPicture picture(image);
    ASSERT_TRUE(OutlineEffect(picture));
    EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
    EXPECT_EQ(ArtOf(picture), (Art{"###", "#.#", "###"}));
}

TEST(CSculpture, PaddingBitsAreIgnored) {
    // A 3 x 3 block of ink whose padding bits are set (ink polarity): column 2 still has paper
    // to its right, so the block keeps only its centre hollow.
    const uint8_t rows[] = {0xFF, 0xFF, 0xFF};
    CSculpture sculpture;
    sculpture.Sculpture(3, 3, sizeof rows, rows);
    const uint8_t *result = sculpture.GetBuff();
    EXPECT_EQ(result[0], 0xE0);
    EXPECT_EQ(result[1], 0xA0);
    EXPECT_EQ(result[2], 0xE0);
}

TEST(CSculpture, ShortBufferIsRefused) {
    const uint8_t rows[2] = {};
    CSculpture sculpture;
    EXPECT_THROW(sculpture.Sculpture(9, 2, sizeof rows, rows), CoreError);
    EXPECT_EQ(sculpture.GetBuff(), nullptr);
}

} // namespace
