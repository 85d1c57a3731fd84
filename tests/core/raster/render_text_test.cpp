#include "raster/render_text.h"

#include "picture/work_picture.h"
#include "raster_app.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace {

struct InkBox {
    int left = -1, right = -1, top = -1, bottom = -1;
    int count = 0;
};

InkBox InkOf(const WorkPicture &picture, int fromX = 0, int toX = -1) {
    InkBox box;
    const int end = toX < 0 ? picture.Width() : toX;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = fromX; x < end; ++x)
            if (picture.GetPixel(x, y) == 0) {
                box.left = box.count ? std::min(box.left, x) : x;
                box.right = std::max(box.right, x);
                box.top = box.count ? std::min(box.top, y) : y;
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    return box;
}

// A working picture in the monochrome form, as the window holds it.
WorkPicture MonoWorkPicture() {
    QImage image(1, 1, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1u);
    return WorkPicture(image);
}

using RenderTextTest = RasterTest;

TEST_F(RenderTextTest, PointsBecomePixelsAtNinetySixDpi) {
    EXPECT_EQ(RenderingFont(QFont("Tahoma", 11)).pixelSize(), 15);
    EXPECT_EQ(RenderingFont(QFont("Tahoma", 9)).pixelSize(), 12);
    QFont pixels("Tahoma");
    pixels.setPixelSize(20);
    EXPECT_EQ(RenderingFont(pixels).pixelSize(), 20);
    EXPECT_EQ(RenderingFont(pixels).styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    EXPECT_EQ(QFontInfo(RenderingFont(QFont("Tahoma", 11))).family(), "DejaVu Sans");
    EXPECT_EQ(LineHeight(QFont("Tahoma", 11)), 18); // DejaVu Sans 15 px: ascent 14 + descent 4
}

TEST_F(RenderTextTest, AutoSizeIsMeasuredWidthByLineHeight) {
    WorkPicture picture = MonoWorkPicture();
    const RenderSettings settings;
    const RenderedSize size = RenderText("A", settings, picture);
    EXPECT_EQ(size.width, MeasureTextWidth("A", settings.font));
    EXPECT_EQ(size.height, 18);
    EXPECT_EQ(picture.Width(), size.width);
    EXPECT_EQ(picture.Height(), 18);
    EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
    const InkBox ink = InkOf(picture);
    EXPECT_GT(ink.count, 20);
    EXPECT_GE(ink.top, 1);     // below the top of the cell
    EXPECT_LE(ink.bottom, 14); // on the baseline, above the descent
}

TEST_F(RenderTextTest, OffsetMovesTheGlyphWithinTheSameWidth) {
    WorkPicture picture = MonoWorkPicture();
    RenderSettings settings;
    settings.font = QFont("Tahoma", 20);
    RenderText("I", settings, picture);
    const InkBox home = InkOf(picture);
    const int width = picture.Width();
    settings.offsetX = 3;
    settings.offsetY = 2;
    RenderText("I", settings, picture);
    const InkBox moved = InkOf(picture);
    EXPECT_EQ(picture.Width(), width);
    EXPECT_EQ(moved.left, home.left + 3);
    EXPECT_EQ(moved.top, home.top + 2);
    settings.offsetX = -40; // kept at -20: the glyph leaves the picture
    RenderText("I", settings, picture);
    EXPECT_EQ(InkOf(picture).count, 0);
}

TEST_F(RenderTextTest, EachRenderingStartsFromBlankPaperInItsOwnFont) {
    // Fonts and the drawing canvas are kept between renderings; nothing of one may
    // show in the next.
    RenderSettings cell;
    cell.autoSize = false;
    cell.width = 16;
    cell.height = 16;
    WorkPicture fresh = MonoWorkPicture();
    cell.width = 17;
    RenderText("W", cell, fresh); // another size: the next canvas is a new one
    cell.width = 16;
    RenderText(".", cell, fresh);
    WorkPicture reused = MonoWorkPicture();
    RenderText("W", cell, reused);
    RenderText(".", cell, reused);
    EXPECT_EQ(reused.Image(), fresh.Image());

    WorkPicture first; // the colour form keeps the drawing as it is
    WorkPicture second;
    RenderText("W", cell, first);
    const QImage drawn = first.Image().copy();
    RenderText(".", cell, second);
    EXPECT_EQ(first.Image(), drawn);
    EXPECT_NE(second.Image(), drawn);

    // Sizes of the fonts ./test installs (DejaVu Sans for Tahoma, WenQuanYi Zen Hei for
    // SimSun), at 96 dots per inch; a font measured earlier must not answer for the next.
    struct Measure {
        QFont font;
        int lineHeight;
        int widthOfWWW;
    };
    const Measure measures[] = {{QFont("Tahoma", 11), 18, 45},
                                {QFont("Tahoma", 20), 31, 81},
                                {QFont("Tahoma", 11), 18, 45},
                                {QFont("SimSun", 11), 18, 38},
                                {QFont("Tahoma", 11, QFont::Bold), 18, 50}};
    for (const Measure &m : measures) {
        EXPECT_EQ(LineHeight(m.font), m.lineHeight) << m.font.toString().toStdString();
        EXPECT_EQ(MeasureTextWidth("WWW", m.font), m.widthOfWWW) << m.font.toString().toStdString();
    }
}

TEST_F(RenderTextTest, SizesStayWithinTheirRanges) {
    WorkPicture picture = MonoWorkPicture();
    RenderSettings settings;
    settings.adjustWidth = -20;
    settings.font = QFont("Tahoma", 6);
    EXPECT_EQ(RenderText(".", settings, picture).width, 0);
    settings.adjustWidth = 0;
    EXPECT_EQ(RenderText(QString(200, 'W'), settings, picture).width, 1000);
    settings.adjustHeight = 99; // kept at 20
    EXPECT_EQ(RenderText("A", settings, picture).height, LineHeight(settings.font) + 20);

    settings.autoSize = false;
    settings.width = 24;
    settings.height = 5000;
    const RenderedSize fixed = RenderText("A", settings, picture);
    EXPECT_EQ(fixed.width, 24);
    EXPECT_EQ(fixed.height, 1000);
    EXPECT_EQ(picture.Width(), 24);
}

TEST_F(RenderTextTest, EmptyTextEmptiesThePicture) {
    WorkPicture picture = MonoWorkPicture();
    const RenderedSize size = RenderText("", RenderSettings(), picture);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_TRUE(picture.IsEmpty());
}

TEST_F(RenderTextTest, AmpersandIsAnOrdinaryCharacter) {
    const QFont font("Tahoma", 11);
    const int ab = MeasureTextWidth("AB", font);
    const int amp = MeasureTextWidth("&", font);
    EXPECT_NEAR(MeasureTextWidth("A&B", font), ab + amp, 1);
    WorkPicture picture = MonoWorkPicture();
    RenderText("A&B", RenderSettings(), picture);
    const int a = MeasureTextWidth("A", font);
    EXPECT_GT(InkOf(picture, a, a + amp).count, 10); // the & is drawn, not taken as a mnemonic
}

TEST_F(RenderTextTest, TwoCharactersSideBySideAndOneCjkCharacter) {
    WorkPicture picture = MonoWorkPicture();
    RenderText("AB", RenderSettings(), picture);
    const int a = MeasureTextWidth("A", QFont("Tahoma", 11));
    EXPECT_GT(InkOf(picture, 0, a).count, 10);
    EXPECT_GT(InkOf(picture, a).count, 10);

    RenderText(QString::fromUtf8("翻"), RenderSettings(), picture);
    EXPECT_GE(picture.Width(), 14);
    EXPECT_LE(picture.Width(), 16);
    const InkBox ink = InkOf(picture);
    EXPECT_GT(ink.count, 40);
    EXPECT_LE(ink.right, picture.Width() - 1);
}

TEST_F(RenderTextTest, FontColourIsReducedToTheNearestOfBlackAndWhite) {
    WorkPicture picture = MonoWorkPicture();
    RenderSettings settings;
    settings.color = QColor(200, 200, 200);
    RenderText("A", settings, picture);
    EXPECT_EQ(InkOf(picture).count, 0);
    settings.color = QColor(90, 0, 60);
    RenderText("A", settings, picture);
    EXPECT_GT(InkOf(picture).count, 20);
    EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
}

TEST_F(RenderTextTest, OtherFormsKeepTheirStorage) {
    WorkPicture picture; // a new picture: 32-bit colour
    RenderSettings settings;
    settings.color = QColor(0, 0, 255);
    RenderText("A", settings, picture);
    EXPECT_EQ(picture.Form(), PictureForm::Colour);
    EXPECT_EQ(picture.Height(), 18);
    bool blue = false;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            blue = blue || picture.GetPixel(x, y) == 0x0000FF;
    EXPECT_TRUE(blue);
}

} // namespace
