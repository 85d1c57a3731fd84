#include "texts/language_all.h"

#include "texts/web_address.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(LanguageAll, EveryStartIsInEnglish) {
    {
        LanguageAll first;
        EXPECT_EQ(first.ActiveLanguage(), kEnglish);
        first.SetActiveLanguage(kChinese);
    }
    LanguageAll restarted;
    EXPECT_EQ(restarted.ActiveLanguage(), kEnglish);
    EXPECT_EQ(LanguageAll::LanguageNames(), QStringList({"简体中文", "English"}));
}

TEST(LanguageAll, SwitchChangesEveryWindowAndSignalsOnce) {
    LanguageAll all;
    QList<int> signalled;
    QObject::connect(&all, &LanguageAll::LanguageChanged,
                     [&](int language) { signalled.append(language); });
    EXPECT_EQ(all.GetText("TForm1", "IDS_12"), "From the Clipboard.");
    EXPECT_EQ(all.Text("TForm2", TextSection::Caption, "Form2"), "Preview");

    all.SetActiveLanguage(kChinese);
    EXPECT_EQ(signalled, QList<int>{kChinese});
    EXPECT_EQ(all.GetText("TForm1", "IDS_12"), "来自剪贴板!");
    EXPECT_EQ(all.GetText("TForm1", 12), "来自剪贴板!");
    EXPECT_EQ(all.Text("TForm2", TextSection::Caption, "Form2"), "预览");
    EXPECT_EQ(all.Text("TOption2", TextSection::Font, "Option2"), "宋体");

    all.SetActiveLanguage(kChinese); // already active
    all.SetActiveLanguage(0);        // no such language
    all.SetActiveLanguage(3);
    EXPECT_EQ(signalled.size(), 1);
    all.SetActiveLanguage(kEnglish);
    EXPECT_EQ(signalled, QList<int>({kChinese, kEnglish}));
    EXPECT_EQ(all.Text("TOption2", TextSection::Font, "Option2"), "Tahoma");
}

TEST(LanguageAll, EmptyEnglishTextShowsTheChineseOne) {
    LanguageAll all;
    const QString filter = "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|All file(*.*)|*.*";
    EXPECT_EQ(all.GetText("TForm1", "IDS_162"), filter);
    all.SetActiveLanguage(kChinese);
    EXPECT_EQ(all.GetText("TForm1", "IDS_162"), filter);
}

TEST(LanguageAll, UnknownIdentifierOrWindowGivesEmptyText) {
    LanguageAll all;
    EXPECT_EQ(all.GetText("TForm1", "IDS_99999"), "");
    EXPECT_EQ(all.GetText("TNoSuchWindow", "IDS_0"), "");
    EXPECT_TRUE(all.Items("TForm1", "Nothing.Items").isEmpty());
}

TEST(LanguageAll, StringIdentifiersBelongToTheirWindow) {
    LanguageAll all;
    EXPECT_EQ(all.GetText("TForm1", "IDS_0"), ", //Width bytes,Height");
    EXPECT_EQ(all.GetText("TForm5", "IDS_0"), "SHOWENG");
    EXPECT_EQ(all.GetText("TAutoFontSetup", "IDS_0"), "Export to : ");
    EXPECT_EQ(all.GetText("TAutoFontSetup", "IDS_12"), " Size");
    all.SetActiveLanguage(kChinese);
    EXPECT_EQ(all.GetText("TForm5", "IDS_0"), "SHOWCHN");
}

TEST(LanguageAll, ProductNameWebAndFeedbackTexts) {
    LanguageAll all;
    const QString host = kWebHost;
    for (int language : {kEnglish, kChinese}) {
        all.SetActiveLanguage(language);
        EXPECT_EQ(all.GetText("TForm1", "IDS_149"), "-" + host);
        EXPECT_EQ(all.GetText("TForm1", "IDS_173"), "https://" + host + "/");
        EXPECT_TRUE(all.GetText("TForm1", "IDS_117").contains(host));
        EXPECT_EQ(all.GetText("TForm1", "IDS_100"), "mailto:feedback@runeplot.example");
    }
    all.SetActiveLanguage(kEnglish);
    EXPECT_EQ(all.GetText("TForm1", "IDS_159") + "V3.92", "Runeplot V3.92");
    all.SetActiveLanguage(kChinese);
    EXPECT_EQ(all.GetText("TForm1", "IDS_159"), "符绘3增强版 ");
    EXPECT_EQ(QString(kHelpUrl), "https://" + host + "/index.php?title=Contents_User%27s_Guide");
}

TEST(LanguageAll, FormatListNamesAllSevenFormatsInBothLanguages) {
    LanguageAll all;
    const QStringList english = all.Items("TOption2", "FormatList.Items");
    ASSERT_EQ(english.size(), 7);
    EXPECT_EQ(english[0], "Monochrome LCD Fonts ,Horizontal scan ,Big endian order");
    EXPECT_EQ(english[3], "Monochrome LCD Fonts ,Vertical scan ,  Little endian order");
    EXPECT_EQ(english[6], "GBA Mode4 256-colour bitmap");
    all.SetActiveLanguage(kChinese);
    const QStringList chinese = all.Items("TOption2", "FormatList.Items");
    ASSERT_EQ(chinese.size(), 7);
    EXPECT_EQ(chinese[4], "NES任天堂游戏机4色字模");
}

TEST(LanguageAll, LineBreaksInsideTexts) {
    LanguageAll all;
    EXPECT_EQ(all.GetText("TForm1", "IDS_110"),
              "\" Input all characters box\" is empty, please click the left button \n"
              " to input characters.");
    all.SetActiveLanguage(kChinese);
    EXPECT_EQ(all.GetText("TForm1", "IDS_114"),
              "任天堂字模不支持BIN模式的批量生成，\n请使用文本模式。");
}

// Every identifier a window fetches by number must be in its table: a
// missing one would silently show an empty text.
TEST(TextTables, HoldEveryStringTheWindowsFetch) {
    const struct {
        const char *window;
        QList<int> ids;
    } tables[] = {
        {"TForm1", {0,   3,   4,   5,   9,   10,  12,  58,  66,  67,  70,  71,  72,  75,
                    76,  90,  91,  92,  94,  95,  98,  100, 105, 106, 107, 108, 109, 110,
                    111, 114, 117, 118, 119, 120, 121, 123, 149, 159, 162, 173}},
        {"TAutoFontSetup", {0, 1, 6, 7, 8, 12}},
        {"TForm5", {0}},
    };
    for (const auto &t : tables) {
        const TextTable table = TextTable::FromResource(t.window);
        for (int id : t.ids) {
            const QString name = QString("IDS_%1").arg(id);
            EXPECT_TRUE(table.Contains(TextSection::Strings, name)) << t.window << " " << id;
            EXPECT_FALSE(table.Text(TextSection::Strings, name, kEnglish).isEmpty())
                << t.window << " " << id;
        }
    }
}

// Every table file parses cleanly, and a text is left empty only on purpose:
// the main window's picture filter and two hints of the options dialog, whose
// English entries are the Chinese ones.
TEST(TextTables, ParseCleanlyWithBothLanguages) {
    for (const char *window : kTextWindows) {
        QFile file(QString(":/texts/%1.tsv").arg(window));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << window;
        const QByteArray bytes = file.readAll();
        const TextTable table = TextTable::Parse(bytes);
        for (const TextTableProblem &p : table.Problems())
            ADD_FAILURE() << window << " line " << p.line << ": " << p.reason.toStdString();
        int captionsAndStrings = 0;
        for (TextSection s : {TextSection::Caption, TextSection::Strings})
            captionsAndStrings += int(table.Ids(s).size());
        EXPECT_GT(captionsAndStrings, 0) << window;

        // A repeated row would silently win over the one an editor corrected.
        int rows = 0;
        for (TextSection s :
             {TextSection::Caption, TextSection::Hint, TextSection::Font, TextSection::Charset,
              TextSection::Items, TextSection::Property, TextSection::Strings})
            rows += int(table.Ids(s).size());
        int dataLines = 0;
        for (const QByteArray &line : bytes.split('\n')) {
            if (!line.trimmed().isEmpty() && !line.startsWith('#'))
                ++dataLines;
        }
        EXPECT_EQ(rows, dataLines) << window << ": a section and identifier appear twice";

        for (const QByteArray &line : bytes.split('\n')) {
            if (!line.contains("<none>"))
                continue;
            const QByteArray w(window);
            const bool intended = w == "TForm1" && line.startsWith("string\tIDS_162\t");
            EXPECT_TRUE(intended) << window << ": " << line.toStdString();
        }
    }
}

} // namespace
