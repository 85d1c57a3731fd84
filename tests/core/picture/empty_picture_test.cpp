#include "all_transformations.h"
#include "picture/bmp_file.h"
#include "picture/outline_effect.h"
#include "picture/transformation_pass.h"
#include "picture/work_picture.h"
#include "picture_art.h"

#include "base/core_error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

WorkPicture EmptyPicture(int width, int height) {
    WorkPicture picture;
    picture.Resize(width, height);
    return picture;
}

const std::pair<int, int> kEmptySizes[] = {{0, 0}, {0, 5}, {13, 0}};

TEST(EmptyPicture, EveryTransformationRuns) {
    for (auto [width, height] : kEmptySizes)
        for (Transformation t : kAllTransformations)
            for (bool push : {true, false}) {
                WorkPicture picture = EmptyPicture(width, height);
                bool ran = RunTransformation(picture, t, push);
                EXPECT_EQ(ran, !(push && t == Transformation::MoveRight));
                EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
                EXPECT_EQ(picture.ExportRaw().size(),
                          size_t(WorkPicture::RowBytes(picture.Width())) *
                              size_t(picture.Height()));
            }
}

TEST(EmptyPicture, SizesAfterTransformations) {
    // Turns exchange the sizes; the unpushed moves keep them; a pushed move down adds a row.
    WorkPicture picture = EmptyPicture(13, 0);
    RunTransformation(picture, Transformation::RotateClockwise, true);
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 13);
    RunTransformation(picture, Transformation::MoveBottom, true);
    EXPECT_EQ(picture.Height(), 14);
    WorkPicture flat = EmptyPicture(13, 0);
    RunTransformation(flat, Transformation::MoveBottom, true);
    EXPECT_EQ(ArtOf(flat), Art{std::string(13, '.')});
}

TEST(EmptyPicture, OutlineLeavesItAlone) {
    for (auto [width, height] : kEmptySizes) {
        WorkPicture picture = EmptyPicture(width, height);
        EXPECT_FALSE(OutlineEffect(picture));
        EXPECT_EQ(picture.Width(), width);
        EXPECT_EQ(picture.Height(), height);
        EXPECT_EQ(picture.Form(), PictureForm::Colour);
    }
}

TEST(EmptyPicture, ExportsAreEmptyAndFormsChange) {
    for (auto [width, height] : kEmptySizes) {
        WorkPicture picture = EmptyPicture(width, height);
        EXPECT_EQ(picture.GetPixel(0, 0), -1);
        picture.SetPixel(0, 0, 0);
        EXPECT_TRUE(picture.ExportRaw().empty());
        EXPECT_TRUE(picture.ExportPacked().empty());
        EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
        EXPECT_TRUE(picture.ExportIndexed().empty());
        EXPECT_EQ(picture.Form(), PictureForm::Indexed);
        EXPECT_EQ(picture.Palette().size(), 256);
        picture.ImportRaw(width, height, WorkPicture::RowBytes(width), nullptr, 0);
        EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
        picture.Resize(2, 1);
        EXPECT_EQ(ArtOf(picture), (Art{".."})) << "grown from empty, white";
        EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
        QTemporaryDir dir;
        EXPECT_THROW(SaveBmpFile(EmptyPicture(width, height), dir.filePath("e.bmp")), CoreError);
    }
}

// Nothing assumes the dialogs' size limits.
TEST(LargePicture, FourThousandSquareGoesThroughTheOperations) {
    QImage image(4000, 4000, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 100; y < 300; ++y)
        for (int x = 200; x < 260; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    WorkPicture picture(image);
    RunTransformation(picture, Transformation::AlignBottomRight, true);
    EXPECT_EQ(picture.GetPixel(3999, 3999), 0);
    EXPECT_EQ(picture.GetPixel(3940, 3800), 0);
    EXPECT_EQ(picture.GetPixel(3939, 3800), 0xFFFFFF);
    RunTransformation(picture, Transformation::RotateClockwise, true);
    EXPECT_EQ(picture.GetPixel(0, 3999), 0);
    EXPECT_TRUE(OutlineEffect(picture));
    EXPECT_EQ(picture.GetPixel(100, 3900), 0xFFFFFF) << "inside the stroke";
    RunTransformation(picture, Transformation::CompressSize, true);
    EXPECT_EQ(picture.Width(), 200);
    EXPECT_EQ(picture.Height(), 60);
    EXPECT_EQ(picture.ExportPacked().size(), size_t(25 * 60));
}

} // namespace
