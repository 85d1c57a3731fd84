#include "raster/font_info.h"

#include "raster/render_text.h"
#include "raster_app.h"
#include "texts/language_all.h"

#include <QFontInfo>

namespace {

using FontInfoTest = RasterTest;

TEST_F(FontInfoTest, WindowsFacesMapOntoThePackagedFonts) {
    EXPECT_EQ(QFontInfo(QFont("Tahoma", 11)).family(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(QFont("SimSun", 11)).family(), "WenQuanYi Zen Hei");
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8("宋体"), 11)).family(), "WenQuanYi Zen Hei");
}

TEST_F(FontInfoTest, LineNamesFaceAndBothCellSizes) {
    LanguageAll texts;
    const QFont font("Tahoma", 11);
    const QString x = QString::number(MeasureTextWidth("X", font));
    const QString cjk = QString::number(MeasureTextWidth(QString::fromUtf8("翻"), font));
    EXPECT_EQ(FontInfoLine(font, texts), "Tahoma En:" + x + "X18 Ch:" + cjk + "X18");
    texts.SetActiveLanguage(kChinese);
    EXPECT_EQ(FontInfoLine(font, texts), QString::fromUtf8("Tahoma 英:") + x + "X18" +
                                             QString::fromUtf8(" 汉:") + cjk + "X18");
}

TEST_F(FontInfoTest, LongFaceNamesAreCut) {
    LanguageAll texts;
    const QString eighteen = "ABCDEFGHIJKLMNOPQR";
    EXPECT_TRUE(FontInfoLine(QFont(eighteen, 11), texts).startsWith(eighteen + " En:"));
    EXPECT_TRUE(
        FontInfoLine(QFont(eighteen + "S", 11), texts).startsWith("ABCDEFGHIJKLMNO... En:"));
}

} // namespace
