#include "texts/language_all.h"

#include <gtest/gtest.h>

TEST(LanguageAll, StartsInEnglish) {
    LanguageAll all;
    EXPECT_EQ(all.ActiveLanguage(), kEnglish);
    EXPECT_EQ(LanguageAll::LanguageNames(), QStringList({"简体中文", "English"}));
}

TEST(LanguageAll, EmptyEnglishFilterFallsBackToChinese) {
    LanguageAll all;
    EXPECT_EQ(all.GetText("TForm1", "IDS_162"),
              "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|All file(*.*)|*.*");
}
