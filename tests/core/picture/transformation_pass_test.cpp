#include "picture/transformation_pass.h"
#include "picture/work_picture.h"
#include "picture_art.h"

#include <gtest/gtest.h>

namespace {

Art Transformed(const Art &art, Transformation transformation, bool push = true) {
    WorkPicture picture = PictureFromArt(art);
    EXPECT_TRUE(RunTransformation(picture, transformation, push));
    EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
    return ArtOf(picture);
}

// The 16 x 16 glyph whose ink spans columns 3 to 10 and rows 2 to 13, moved by each alignment.
TEST(TransformationPass, AlignmentsOfSixteenBySixteenGlyph) {
    struct Case {
        Transformation transformation;
        int left, top; // where the 8 x 12 ink lands
    } const cases[] = {
        {Transformation::AlignTopLeft, 0, 0},
        {Transformation::AlignTopRight, 8, 0},   // right by 16 - 11 = 5, up by 2
        {Transformation::AlignBottomLeft, 0, 4}, // left by 3, down by 16 - 13 - 1 = 2
        {Transformation::AlignBottomRight, 8, 4},
        {Transformation::AlignCenter, 4, 2}, // right by (5 - 3) / 2 = 1; T 2, D 3: no move
    };
    Art glyph = InkRectangle(16, 16, 3, 10, 2, 13);
    for (const Case &c : cases)
        for (bool push : {true, false})
            EXPECT_EQ(Transformed(glyph, c.transformation, push),
                      InkRectangle(16, 16, c.left, c.left + 7, c.top, c.top + 11))
                << static_cast<int>(c.transformation) << " push " << push;
}

TEST(TransformationPass, CentringLeansDownByHalfAPixel) {
    // Ink in rows 0 to 1 of 5: T = 0, D = 5 - 1 = 4, so down by 2 (rows 2 to 3, one blank below).
    EXPECT_EQ(Transformed(InkRectangle(3, 5, 1, 1, 0, 1), Transformation::AlignCenter),
              InkRectangle(3, 5, 1, 1, 2, 3));
    // Columns count alike on both sides: L = 0, R = 4, so right by 2.
    EXPECT_EQ(Transformed(InkRectangle(5, 1, 0, 0, 0, 0), Transformation::AlignCenter),
              InkRectangle(5, 1, 2, 2, 0, 0));
}

// The amounts used to be cut to their low eight bits: 289 became 33.
TEST(TransformationPass, AlignsPictureWiderAndTallerThan255) {
    EXPECT_EQ(Transformed(InkRectangle(300, 300, 10, 12, 5, 6), Transformation::AlignBottomRight),
              InkRectangle(300, 300, 297, 299, 298, 299));
    EXPECT_EQ(Transformed(InkRectangle(300, 2, 280, 299, 0, 0), Transformation::AlignTopLeft),
              InkRectangle(300, 2, 0, 19, 0, 0));
    // L = 0, R = 290: right by 145.
    EXPECT_EQ(Transformed(InkRectangle(300, 1, 0, 9, 0, 0), Transformation::AlignCenter),
              InkRectangle(300, 1, 145, 154, 0, 0));
}

TEST(TransformationPass, MovesWithAndWithoutPush) {
    Art touchingRight = {"..#", ".##"};
    EXPECT_EQ(Transformed(touchingRight, Transformation::MoveRight, true), (Art{"...#", "..##"}));
    EXPECT_EQ(Transformed(touchingRight, Transformation::MoveRight, false), (Art{"...", "..#"}));

    Art touchingBottom = {".", "#"};
    EXPECT_EQ(Transformed(touchingBottom, Transformation::MoveBottom, true), (Art{".", ".", "#"}));
    EXPECT_EQ(Transformed(touchingBottom, Transformation::MoveBottom, false), (Art{".", "."}));

    Art touchingLeft = {"#..", ".#."};
    EXPECT_EQ(Transformed(touchingLeft, Transformation::MoveLeft, true), touchingLeft);
    EXPECT_EQ(Transformed(touchingLeft, Transformation::MoveLeft, false), (Art{"...", "#.."}));
    EXPECT_EQ(Transformed({".#."}, Transformation::MoveLeft, true), (Art{"#.."}));

    Art touchingTop = {"#.", ".."};
    EXPECT_EQ(Transformed(touchingTop, Transformation::MoveTop, true), touchingTop);
    EXPECT_EQ(Transformed(touchingTop, Transformation::MoveTop, false), (Art{"..", ".."}));
    EXPECT_EQ(Transformed({"..", "#."}, Transformation::MoveTop, true), (Art{"#.", ".."}));
}

TEST(TransformationPass, PictureWithoutInkIsNotMoved) {
    Art blank(4, std::string(5, '.'));
    for (Transformation t : {Transformation::AlignTopLeft, Transformation::AlignTopRight,
                             Transformation::AlignBottomLeft, Transformation::AlignBottomRight,
                             Transformation::AlignCenter, Transformation::CompressSize,
                             Transformation::MoveLeft, Transformation::MoveTop})
        EXPECT_EQ(Transformed(blank, t), blank) << static_cast<int>(t);
    // The pushing moves right and down still add their column or row.
    EXPECT_EQ(Transformed(blank, Transformation::MoveRight), Art(4, std::string(6, '.')));
    EXPECT_EQ(Transformed(blank, Transformation::MoveBottom), Art(5, std::string(5, '.')));
}

TEST(TransformationPass, QuarterTurnsExchangeSizeAndFourRestore) {
    Art glyph = InkRectangle(10, 16, 1, 3, 2, 12);
    glyph[0][9] = '#';
    for (Transformation turn :
         {Transformation::RotateClockwise, Transformation::RotateCounterClockwise}) {
        WorkPicture picture = PictureFromArt(glyph);
        RunTransformation(picture, turn, true);
        EXPECT_EQ(picture.Width(), 16);
        EXPECT_EQ(picture.Height(), 10);
        // The corner pixel (9, 0) goes to the bottom right clockwise, to the top left otherwise.
        bool clockwise = turn == Transformation::RotateClockwise;
        EXPECT_EQ(picture.GetPixel(clockwise ? 15 : 0, clockwise ? 9 : 0), 0);
        for (int i = 0; i < 3; ++i)
            RunTransformation(picture, turn, true);
        EXPECT_EQ(ArtOf(picture), glyph);
    }
}

TEST(TransformationPass, FlipsAndInversion) {
    Art glyph = {"##.", "#..", "..."};
    EXPECT_EQ(Transformed(glyph, Transformation::FlipTopToBottom), (Art{"...", "#..", "##."}));
    EXPECT_EQ(Transformed(glyph, Transformation::FlipLeftToRight), (Art{".##", "..#", "..."}));
    EXPECT_EQ(Transformed(glyph, Transformation::InvertColours), (Art{"..#", ".##", "###"}));
    EXPECT_EQ(Transformed(Transformed(glyph, Transformation::InvertColours),
                          Transformation::InvertColours),
              glyph);
}

TEST(TransformationPass, CompressSizeCropsToTheInk) {
    Art glyph = InkRectangle(20, 9, 4, 13, 3, 5);
    glyph[3][4] = '.';
    Art expected = InkRectangle(10, 3, 0, 9, 0, 2);
    expected[0][0] = '.';
    EXPECT_EQ(Transformed(glyph, Transformation::CompressSize), expected);
}

TEST(TransformationPass, ColourPictureIsMadeMonochromeFirst) {
    QImage image(3, 1, QImage::Format_RGB32);
    image.fill(qRgb(250, 250, 200));
    image.setPixel(0, 0, qRgb(90, 20, 20));
    WorkPicture picture(image);
    RunTransformation(picture, Transformation::FlipLeftToRight, true);
    EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
    EXPECT_EQ(ArtOf(picture), (Art{"..#"}));
}

} // namespace
