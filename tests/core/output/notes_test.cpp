#include "output/notes.h"

#include "output_fixtures.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include <ctime>

namespace {

const QString kOpenC = "/*" + QString(78, '-');
const QString kCloseC = QString(78, '-') + "*/";
const QString kAsmBanner = ";" + QString(79, '-');

struct NotesFixture : ::testing::Test {
    LanguageAll texts;
    Settings settings;
    OutputState state;
    NotesFixture() { state.InputText = "A"; }
    Notes Build(int32_t size = 32) {
        return BuildNotes(settings, state, {size, 16, 16, FixedTime()}, OutputTexts(texts));
    }
};

TEST_F(NotesFixture, FullNotesInCLikeTheManual) {
    const Notes notes = Build();
    ASSERT_TRUE(notes.error.isEmpty());
    const QString status = "Monochrome LCD Fonts ,Horizontal scan ,Big endian order/32Byte";
    EXPECT_EQ(notes.state.StatusText, status);
    const QLocale locale = QLocale::system();
    const QString when = locale.toString(FixedTime().date(), QLocale::ShortFormat) + " " +
                         locale.toString(FixedTime().time(), QLocale::LongFormat);
    const QStringList expected = {
        "unsigned char code Bmp001[]=",
        "{",
        kOpenC,
        "; If font display distortion, please check Fonts format of setup.",
        "; Source file / text :A",
        "; Width x Height (pixels) :16X16",
        ";  Font Format/Size : " + status,
        ";  Font make date  : " + when,
        kCloseC,
    };
    EXPECT_EQ(notes.state.NotesLines, expected);
    EXPECT_EQ(notes.state.DataSize, 32);
    EXPECT_EQ(notes.state.NameOfKerno, "unsigned char code Bmp001");
}

TEST_F(NotesFixture, ShortNotesInAssemblerHaveALabelAndTwoNotes) {
    settings.TxtFormat = 1;
    settings.Comment = 0;
    state.SourceName = "/tmp/glyph.bmp";
    const QStringList expected = {"Bmp001:", kAsmBanner, "; Source file / text :/tmp/glyph.bmpA",
                                  "; Width x Height (pixels) :16X16", kAsmBanner};
    EXPECT_EQ(Build().state.NotesLines, expected);
}

TEST_F(NotesFixture, NoNotesWritesNothingButTheStatusAndSize) {
    settings.Comment = 2;
    settings.KernoCompress = true;
    state.NewSource = true;
    state.NotesLines = QStringList{"old"};
    const Notes notes = Build(7);
    EXPECT_TRUE(notes.state.NotesLines.isEmpty());
    EXPECT_EQ(notes.state.StatusText,
              "Monochrome LCD Fonts ,Horizontal scan ,Big endian order/7Byte(Compress)");
    EXPECT_EQ(notes.state.DataSize, 7);
    EXPECT_EQ(notes.state.NameOfKerno, state.NameOfKerno); // no advance without notes
}

TEST_F(NotesFixture, WithoutAutoNameNoHeadingButTheComment) {
    settings.AutoName = false;
    settings.Comment = 0;
    state.NameOfKerno = "bad name";
    const Notes notes = Build();
    ASSERT_TRUE(notes.error.isEmpty());
    ASSERT_EQ(notes.state.NotesLines.size(), 4);
    EXPECT_EQ(notes.state.NotesLines.first(), kOpenC);
}

TEST_F(NotesFixture, OtherTextFormsGetNeitherHeadingNorBanners) {
    settings.TxtFormat = 2; // only a hand-edited settings file could hold it
    settings.Comment = 0;
    const QStringList expected = {"; Source file / text :A", "; Width x Height (pixels) :16X16"};
    EXPECT_EQ(Build().state.NotesLines, expected);
}

TEST_F(NotesFixture, CounterAdvancesOnlyForANewSource) {
    struct Case {
        const char *name;
        bool newSource;
        const char *advanced;
    };
    const Case cases[] = {
        {"unsigned char code Bmp001", false, "unsigned char code Bmp001"},
        {"unsigned char code Bmp001", true, "unsigned char code Bmp002"},
        {"unsigned char code Bmp999", true, "unsigned char code Bmp1000"},
        {"unsigned char code Bmp1000", true, "unsigned char code Bmp1001"},
        {"007", true, "008"},
    };
    for (const Case &c : cases) {
        state.NameOfKerno = c.name;
        state.NewSource = c.newSource;
        const Notes notes = Build();
        EXPECT_EQ(notes.state.NameOfKerno, c.advanced) << c.name;
        EXPECT_EQ(notes.state.NotesLines.first(), QString(c.advanced) + "[]=") << c.name;
    }
}

TEST_F(NotesFixture, UnreadableCounterStopsWithTheStatusSet) {
    struct Case {
        const char *name;
        const char *error;
    };
    const Case cases[] = {
        {"unsigned char code BmpA01", "'A01' is not a valid integer value"},
        {"Bmp 12", "' 12' is not a valid integer value"},
        {"12", "'12' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
    };
    for (const Case &c : cases) {
        state.NameOfKerno = c.name;
        state.NewSource = true;
        const Notes notes = Build();
        EXPECT_EQ(notes.error, c.error) << c.name;
        EXPECT_TRUE(notes.state.NotesLines.isEmpty()) << c.name;
        EXPECT_EQ(notes.state.NameOfKerno, c.name);
        EXPECT_FALSE(notes.state.StatusText.isEmpty());
    }
}

TEST_F(NotesFixture, DateLineFollowsEveryChangeOfTheTime) {
    const QLocale locale = QLocale::system();
    const QString format =
        locale.dateFormat(QLocale::ShortFormat) + " " + locale.timeFormat(QLocale::LongFormat);
    const QDateTime t = FixedTime();
    const QDateTime times[] = {t,
                               t.addSecs(1),
                               t,
                               t.addMSecs(400),
                               t.addDays(1),
                               t.addSecs(3600),
                               t.toUTC(),
                               t.toTimeZone(QTimeZone("Asia/Tokyo")),
                               t.toOffsetFromUtc(5 * 3600),
                               t};
    for (const QDateTime &now : times) {
        const Notes notes = BuildNotes(settings, state, {32, 16, 16, now}, OutputTexts(texts));
        EXPECT_EQ(notes.state.NotesLines.value(7),
                  ";  Font make date  : " + locale.toString(now, format))
            << now.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST_F(NotesFixture, DateLineTellsTheRepeatedHourOfTheAutumnChangeApart) {
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // 02:30 local time twice on 27 October 2024: first summer time, then winter time.
    const QDateTime summer = QDateTime::fromSecsSinceEpoch(1729989000);
    const QDateTime winter = summer.addSecs(3600);
    QStringList lines;
    for (const QDateTime &now : {summer, winter})
        lines << BuildNotes(settings, state, {32, 16, 16, now}, OutputTexts(texts))
                     .state.NotesLines.value(7);
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
    ASSERT_EQ(summer.time(), winter.time());
    EXPECT_NE(lines[0], lines[1]);
}

TEST_F(NotesFixture, LanguageSwitchChangesTheTexts) {
    settings.Comment = 0;
    settings.KernoFormat = 6;
    texts.SetActiveLanguage(kChinese);
    const Notes chinese = Build();
    EXPECT_EQ(chinese.state.StatusText, "GBA Mode4 256色位图/32字节");
    EXPECT_TRUE(chinese.state.NotesLines[3].startsWith(QString::fromUtf8(";  源文件 / 文字 : ")));
    texts.SetActiveLanguage(kEnglish);
    EXPECT_EQ(Build().state.StatusText, "GBA Mode4 256-colour bitmap/32Byte");
}

} // namespace
