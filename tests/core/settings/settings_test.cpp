#include "settings/settings.h"

#include "base/core_error.h"
#include "files/text_encoding.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

void ExpectSame(const Settings &a, const Settings &b) {
    EXPECT_EQ(a.Top, b.Top);
    EXPECT_EQ(a.Left, b.Left);
    EXPECT_EQ(a.InitMax, b.InitMax);
    EXPECT_EQ(a.GZoom, b.GZoom);
    EXPECT_EQ(a.Comment, b.Comment);
    EXPECT_EQ(a.AutoName, b.AutoName);
    EXPECT_EQ(a.NameOfKerno, b.NameOfKerno);
    EXPECT_EQ(a.KernoFormat, b.KernoFormat);
    EXPECT_EQ(a.TxtFormat, b.TxtFormat);
    EXPECT_EQ(a.KernoCompress, b.KernoCompress);
    EXPECT_EQ(a.CheckWidth, b.CheckWidth);
    EXPECT_EQ(a.FontFileName, b.FontFileName);
    EXPECT_EQ(a.MRU, b.MRU);
    EXPECT_EQ(a.FontCharset, b.FontCharset);
    EXPECT_EQ(a.FontHeight, b.FontHeight);
    EXPECT_EQ(a.FontName, b.FontName);
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.LibFontFormat, b.LibFontFormat);
    EXPECT_EQ(a.LibFontFile, b.LibFontFile);
    EXPECT_EQ(a.LibFontBpp, b.LibFontBpp);
    EXPECT_EQ(a.LibFontCompress, b.LibFontCompress);
}

class SettingsFile : public ::testing::Test {
  protected:
    QString Path() const { return dir_.filePath("KernoIII.INI"); }

    void Write(const QByteArray &bytes) const { ASSERT_TRUE(WriteFileBytes(Path(), bytes)); }

    QByteArray Read() const { return FileBytes(Path()); }

    QTemporaryDir dir_;
};

TEST_F(SettingsFile, MissingEmptyOrUnreadableFileGivesTheDefaults) {
    const Settings defaults;
    EXPECT_EQ(defaults.NameOfKerno, "unsigned char code Bmp001");
    ExpectSame(LoadSettings(Path()), defaults);
    Write("");
    ExpectSame(LoadSettings(Path()), defaults);
    // A folder where the file should be cannot be read.
    ASSERT_TRUE(QFile::remove(Path()));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("KernoIII.INI"));
    ExpectSame(LoadSettings(Path()), defaults);
}

TEST_F(SettingsFile, CallerDefaultsFillMissingKeys) {
    Settings chinese;
    chinese.FontName = "宋体";
    Write("[Bmp]\nGZoom=3\n");
    const Settings loaded = LoadSettings(Path(), chinese);
    EXPECT_EQ(loaded.GZoom, 3);
    EXPECT_EQ(loaded.FontName, "宋体");
}

TEST_F(SettingsFile, DefaultsAreWrittenInSectionAndKeyOrder) {
    SaveSettings(Path(), Settings());
    EXPECT_EQ(QString::fromUtf8(Read()), "[Form]\nTop=100\nLeft=100\nInitMax=0\n\n"
                                         "[Bmp]\nGZoom=7\n\n"
                                         "[Option]\nComment=1\nAutoName=1\n"
                                         "NameOfKerno=unsigned char code Bmp001\n"
                                         "KernoFormat=0\nTxtFormat=0\nKernoCompress=0\n"
                                         "FontFileName=\nCheckWidth=1\n\n"
                                         "[Font]\nCharset=1\nHeight=-15\nName=Tahoma\nSize=11\n\n");
}

TEST_F(SettingsFile, EveryValueRoundTripsExactly) {
    Settings s;
    s.Top = -20;
    s.Left = 1900;
    s.InitMax = true;
    s.GZoom = 24;
    s.Comment = 2;
    s.AutoName = false;
    s.NameOfKerno = "const uint8_t a,b;c\\d = \"x\" Bmp042";
    s.KernoFormat = 6;
    s.TxtFormat = 1;
    s.KernoCompress = true;
    s.CheckWidth = false;
    s.FontFileName = "C:\\Program Files\\fonts;v2\\out,1.c";
    s.MRU = {"/home/a b/one.bmp", "C:\\x\\two.bmp", " lead and trail ", "\"quoted\"", "a=b;c,d#e",
             "/f/6.bmp",          "/f/7.bmp",       "/f/8.bmp",         "/f/9.bmp"};
    s.FontCharset = 134;
    s.FontHeight = -21;
    s.FontName = "WenQuanYi Zen Hei 文泉驿";
    s.FontSize = 16;
    s.LibFontFormat = 7;
    s.LibFontFile = "/fonts/smooth 16.vlw";
    s.LibFontBpp = 3;
    s.LibFontCompress = 2;
    SaveSettings(Path(), s);
    ExpectSame(LoadSettings(Path()), s);
    // A second save over the file keeps it readable and equal.
    SaveSettings(Path(), s);
    ExpectSame(LoadSettings(Path()), s);
}

TEST_F(SettingsFile, HandEditedValuesAreTakenLiterally) {
    Write("\xEF\xBB\xBF; written by hand\r\n"
          "[option]\r\n"
          "nameofkerno = const unsigned char Font_A[], x; y \r\n"
          "FontFileName=C:\\Program Files\\App\\table.c\r\n"
          "Comment=0\r\n"
          "this line has no equals sign\r\n"
          "[Font]\r\n"
          "Name=\"  Tahoma  \"\r\n"
          "[AllList]\r\n"
          "MRU1=D:\\pics\\a,b.bmp\r\n");
    const Settings s = LoadSettings(Path());
    EXPECT_EQ(s.NameOfKerno, "const unsigned char Font_A[], x; y");
    EXPECT_EQ(s.FontFileName, "C:\\Program Files\\App\\table.c");
    EXPECT_EQ(s.Comment, 0);
    EXPECT_EQ(s.FontName, "  Tahoma  ");
    EXPECT_EQ(s.MRU, QStringList{"D:\\pics\\a,b.bmp"});
}

TEST_F(SettingsFile, OldChineseWindowsFileIsReadAsGb18030) {
    QStringEncoder gb("GB18030");
    if (!gb.isValid())
        GTEST_SKIP() << "no GB18030 codec in this Qt";
    const QByteArray name = gb.encode(QStringLiteral("宋体"));
    Write("[Font]\r\nName=" + name + "\r\n");
    EXPECT_EQ(LoadSettings(Path()).FontName, "宋体");
}

struct RangeCase {
    const char *lines;
    int Settings::*field;
    int expected;
};

// The zoom and the window's place are brought into range; a number that names nothing
// (a format, a notes mode, a font size of 0) is unusable and gives the default.
TEST_F(SettingsFile, OutOfRangeIntegersAreClampedOrGiveTheDefault) {
    const RangeCase cases[] = {
        {"[Bmp]\nGZoom=30", &Settings::GZoom, 24},
        {"[Bmp]\nGZoom=0", &Settings::GZoom, 1},
        {"[Bmp]\nGZoom=abc", &Settings::GZoom, 7},
        {"[Bmp]\nGZoom=12abc", &Settings::GZoom, 7},
        {"[Bmp]\nGZoom= 12 ", &Settings::GZoom, 12},
        {"[Option]\nComment=-5", &Settings::Comment, 1},
        {"[Option]\nComment=9", &Settings::Comment, 1},
        {"[Option]\nKernoFormat=99", &Settings::KernoFormat, 0},
        {"[Option]\nKernoFormat=6", &Settings::KernoFormat, 6},
        {"[Option]\nTxtFormat=2", &Settings::TxtFormat, 0},
        {"[Option]\nTxtFormat=0x1", &Settings::TxtFormat, 0},
        {"[Font]\nCharset=300", &Settings::FontCharset, 1},
        {"[Font]\nSize=0", &Settings::FontSize, 11},
        {"[Font]\nSize=1638", &Settings::FontSize, 1638},
        {"[Font]\nHeight=-4294967296", &Settings::FontHeight, -32768},
        {"[Form]\nTop=99999999999999999999999999", &Settings::Top, 32767},
        {"[Option]\nLibFontFormat=9", &Settings::LibFontFormat, 0},
        {"[Option]\nLibFontBpp=3", &Settings::LibFontBpp, 3},
        {"[Option]\nLibFontBpp=5", &Settings::LibFontBpp, 1},
        {"[Option]\nLibFontCompress=3", &Settings::LibFontCompress, 0},
    };
    for (const RangeCase &c : cases) {
        Write(c.lines);
        EXPECT_EQ(LoadSettings(Path()).*c.field, c.expected) << c.lines;
    }
}

TEST_F(SettingsFile, FlagsAreTrueForAnyNonZeroInteger) {
    const struct {
        const char *value;
        bool expected;
    } cases[] = {{"0", false}, {"1", true}, {"-3", true}, {"yes", false}, {"", false}};
    for (const auto &c : cases) {
        // KernoCompress defaults to false, so a non-integer leaves it false.
        Write(QByteArray("[Option]\nKernoCompress=") + c.value);
        EXPECT_EQ(LoadSettings(Path()).KernoCompress, c.expected) << c.value;
    }
    Write("[Option]\nCheckWidth=on");
    EXPECT_TRUE(LoadSettings(Path()).CheckWidth);
}

TEST_F(SettingsFile, RecentFilesSkipGapsAndShrinkOnSave) {
    Write("[AllList]\nMRU1=/a.bmp\nMRU2=\nMRU3=/c.bmp\nMRU9=/i.bmp\nMRU10=/j.bmp\n"
          "[Custom]\nKeep=me, please\n");
    Settings s = LoadSettings(Path());
    EXPECT_EQ(s.MRU, QStringList({"/a.bmp", "/c.bmp", "/i.bmp"}));

    s.MRU = {"/only.bmp"};
    SaveSettings(Path(), s);
    const QString text = QString::fromUtf8(Read());
    EXPECT_TRUE(text.contains("[AllList]\nMRU1=/only.bmp\nMRU10=/j.bmp\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("MRU3="));
    EXPECT_FALSE(text.contains("MRU9="));
    EXPECT_TRUE(text.contains("[Custom]\nKeep=me, please\n"));
    EXPECT_EQ(LoadSettings(Path()).MRU, QStringList{"/only.bmp"});
}

// The chooser's font files: kept in order and read back; without any, no key and no
// section, so the file of someone who never added one stays as it was.
TEST_F(SettingsFile, FontFilesRoundTripAndLeaveNoTraceWhenEmpty) {
    const QByteArray before = "[Font]\nName=Tahoma\n";
    Write(before);
    SaveSettings(Path(), LoadSettings(Path()));
    const QByteArray plain = Read();
    EXPECT_FALSE(plain.contains("FontFiles"));
    Settings s = LoadSettings(Path());
    s.FontFiles = {"/fonts/ter-u16n.psf.gz", "/home/a b/Font, one.ttf", "/fonts/7x13.bdf"};
    SaveSettings(Path(), s);
    EXPECT_TRUE(Read().contains("[FontFiles]\nFile1=/fonts/ter-u16n.psf.gz\n"
                                "File2=/home/a b/Font, one.ttf\nFile3=/fonts/7x13.bdf\n"))
        << Read().toStdString();
    EXPECT_EQ(LoadSettings(Path()).FontFiles, s.FontFiles);
    s.FontFiles.clear();
    SaveSettings(Path(), s);
    EXPECT_FALSE(Read().contains("File1=")) << Read().toStdString();
    EXPECT_TRUE(Read().startsWith(plain));
    EXPECT_TRUE(LoadSettings(Path()).FontFiles.isEmpty());
}

TEST_F(SettingsFile, FailedSaveNamesTheFileAndChangesNothing) {
    Write("[Bmp]\nGZoom=3\n");
    Settings s;
    s.NameOfKerno = "two\nlines";
    try {
        SaveSettings(Path(), s);
        FAIL() << "a line break cannot be stored";
    } catch (const CoreError &e) {
        EXPECT_NE(std::string(e.what()).find(Path().toStdString()), std::string::npos);
    }
    EXPECT_EQ(Read(), "[Bmp]\nGZoom=3\n");

    // The folder cannot be created below a plain file.
    const QString blocked = dir_.filePath("KernoIII.INI/sub/KernoIII.INI");
    EXPECT_THROW(SaveSettings(blocked, Settings()), CoreError);
    // A folder the user names is never made.
    const QString missing = dir_.filePath("nowhere/KernoIII.INI");
    EXPECT_THROW(SaveSettings(missing, Settings()), CoreError);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("nowhere")));
}

// Comments, unknown keys, odd line ends and bytes that are no text survive a save;
// only the lines of changed keys are rewritten and new keys join their sections.
TEST_F(SettingsFile, SaveKeepsEveryLineItDoesNotChange) {
    const QByteArray before = "; made by hand \xFF\xFE\r\n"
                              "[Form]\r\n"
                              "Top = 100\r\n"
                              "# left as it was\r\n"
                              "Left=5\r\n"
                              "\r\n"
                              "[Private]\r\n"
                              "Blob=\x80\x81 raw\r\n"
                              "[Bmp]\r\n"
                              "GZoom=7";
    Write(before);
    Settings s = LoadSettings(Path());
    s.Left = 40;
    s.GZoom = 9;
    SaveSettings(Path(), s);
    const QByteArray after = Read();
    EXPECT_TRUE(after.startsWith("; made by hand \xFF\xFE\r\n"
                                 "[Form]\r\n"
                                 "Top = 100\r\n"
                                 "# left as it was\r\n"
                                 "Left=40\r\n"
                                 "InitMax=0\r\n"
                                 "\r\n"
                                 "[Private]\r\n"
                                 "Blob=\x80\x81 raw\r\n"
                                 "[Bmp]\r\n"
                                 "GZoom=9\r\n"))
        << after.toStdString();
    EXPECT_TRUE(after.contains("\r\n[Option]\r\nComment=1\r\n")) << after.toStdString();
    ExpectSame(LoadSettings(Path()), s);
    // Saving what was loaded changes no byte.
    SaveSettings(Path(), LoadSettings(Path()));
    EXPECT_EQ(Read(), after);
}

TEST_F(SettingsFile, ChineseWindowsFileStaysGb18030) {
    QStringEncoder gb("GB18030");
    if (!gb.isValid())
        GTEST_SKIP() << "no GB18030 codec in this Qt";
    const QByteArray name = gb.encode(QStringLiteral("宋体"));
    Write("; " + name + "\r\n[Font]\r\nName=" + name + "\r\n");
    Settings s = LoadSettings(Path());
    s.FontName = QStringLiteral("黑体");
    SaveSettings(Path(), s);
    QStringEncoder again("GB18030");
    const QByteArray after = Read();
    EXPECT_TRUE(after.startsWith("; " + name + "\r\n[Font]\r\n")) << after.toStdString();
    EXPECT_TRUE(
        after.contains("Name=" + QByteArray(again.encode(QStringLiteral("黑体"))) + "\r\n"));
    EXPECT_EQ(LoadSettings(Path()).FontName, QStringLiteral("黑体"));
}

QByteArray Utf16Bytes(const QString &text, bool bigEndian) {
    QByteArray out;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out.append(bigEndian ? high : low);
        out.append(bigEndian ? low : high);
    }
    return out;
}

// Files that the reader and the updater once saw differently: after a save, the next
// load gives exactly what was saved, the file keeps its encoding and its other lines,
// no section is added twice, and saving what was loaded changes no byte.
TEST_F(SettingsFile, OddFilesRoundTripThroughASave) {
    QStringEncoder gbEncoder("GB18030");
    ASSERT_TRUE(gbEncoder.isValid());
    const auto gb = [&](const QString &text) { return QByteArray(gbEncoder.encode(text)); };
    const QString body = QStringLiteral("[Option]\r\nComment=0\r\nKeep=1\r\n");
    const struct {
        const char *name;
        QByteArray bytes;
        QByteArray kept; // bytes that must survive the save
    } files[] = {
        {"a byte-order mark in mid-file",
         QByteArray("[Form]\nTop=5\n\xEF\xBB\xBF[Option]\nComment=0\nKeep=1\n"), "Keep=1\n"},
        {"two files put together, each with its mark",
         QByteArray("\xEF\xBB\xBF[Form]\r\nTop=5\r\n\xEF\xBB\xBF[Option]\r\nKeep=1\r\n"),
         "\xEF\xBB\xBF[Option]\r\nKeep=1\r\n"},
        {"a bad byte after a header, no line end", QByteArray("[Option]\nKeep=1\n[MRU]\xF8"),
         "[MRU]\xF8"},
        {"UTF-8 with a byte bad in UTF-8 and GB18030 before [Option]",
         QByteArray("[Font]\nName=\xE5\xAE\x8B\xE4\xBD\x93\nNote=\xE4\xBD\x93\x81\n[Option]\n"
                    "Comment=0\nKeep=1\n"),
         "Note=\xE4\xBD\x93\x81\n"},
        {"UTF-8 ending in a lone lead byte",
         QByteArray("[Font]\nName=\xE5\xAE\x8B\xE4\xBD\x93\n[Option]\nKeep=1\nX=\xF8"), "X=\xF8"},
        {"UTF-8 with a mark and CR LF", "\xEF\xBB\xBF" + body.toUtf8(), "Keep=1\r\n"},
        {"GB18030", gb(QStringLiteral("; 宋体\r\n[Font]\r\nName=宋体\r\n") + body),
         gb(QStringLiteral("; 宋体\r\n"))},
        {"UTF-16LE with a mark", "\xFF\xFE" + Utf16Bytes(body, false),
         Utf16Bytes("Keep=1\r\n", false)},
        {"UTF-16BE with a mark", "\xFE\xFF" + Utf16Bytes(body, true),
         Utf16Bytes("Keep=1\r\n", true)},
        {"UTF-16LE without a mark", Utf16Bytes(body, false), Utf16Bytes("Keep=1\r\n", false)},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        Write(f.bytes);
        Settings s = LoadSettings(Path());
        s.GZoom = 9;
        s.Comment = 2;
        s.NameOfKerno = QStringLiteral("unsigned char code Bmp042");
        s.FontName = QStringLiteral("黑体");
        s.MRU = {QStringLiteral("/pics/a.bmp"), QStringLiteral("/pics/中文.bmp")};
        ASSERT_NO_THROW(SaveSettings(Path(), s));
        const QByteArray after = Read();
        ExpectSame(LoadSettings(Path()), s);
        EXPECT_EQ(GuessTextEncoding(after).encoding, GuessTextEncoding(f.bytes).encoding);
        EXPECT_EQ(GuessTextEncoding(after).markBytes, GuessTextEncoding(f.bytes).markBytes);
        EXPECT_TRUE(after.contains(f.kept)) << after.toStdString();
        const TextEncoding encoding = GuessTextEncoding(after).encoding;
        const QString text = DecodeText(after, encoding);
        EXPECT_EQ(text.count(QStringLiteral("[Option]")), 1) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("[Font]")), 1) << text.toStdString();
        SaveSettings(Path(), LoadSettings(Path()));
        EXPECT_EQ(Read(), after);
    }
}

// A value that would make a GB18030 file read as something else next time is refused,
// and the file stays as it was.
TEST_F(SettingsFile, SaveThatWouldChangeTheEncodingAsReadIsRefused) {
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QByteArray before = gb.encode(QStringLiteral("[Font]\r\nName=宋体\r\n"));
    Write(before);
    Settings s = LoadSettings(Path());
    s.MRU = {QString::fromUcs4(U"/pics/\U0001F600\U0001F601\U0001F602.bmp")};
    try {
        SaveSettings(Path(), s);
        ADD_FAILURE() << "saved: " << Read().toStdString();
    } catch (const CoreError &e) {
        EXPECT_NE(std::string(e.what()).find("GB18030"), std::string::npos) << e.what();
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(Path()), -1) << e.what();
    }
    EXPECT_EQ(Read(), before);

    // UTF-16 of an odd byte count: new lines would not line up with the old ones.
    const QByteArray odd = "\xFE\xFF" + Utf16Bytes("[Bmp]\r\nGZoom=3\r\n", true) + "\x01";
    Write(odd);
    EXPECT_THROW(SaveSettings(Path(), Settings()), CoreError);
    EXPECT_EQ(Read(), odd);
}

// A folder, or a file that cannot be read, is an error for a reader that must know.
TEST_F(SettingsFile, StrictReadNamesAFolderOrAnUnreadableFile) {
    EXPECT_NO_THROW(ReadSettings(Path())); // missing: the defaults
    ASSERT_TRUE(QDir(dir_.path()).mkdir("KernoIII.INI"));
    try {
        ReadSettings(Path());
        ADD_FAILURE() << "a folder was read";
    } catch (const CoreError &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(Path()), -1) << e.what();
    }
    ExpectSame(LoadSettings(Path()), Settings());
}

TEST_F(SettingsFile, RecentFileNameWithALineBreakIsLeftOutAndTheRestSaved) {
    Settings s;
    s.GZoom = 12;
    s.MRU = {"/pics/a\nb.bmp", "/pics/c.bmp", "/pics/d\re.bmp", "/pics/f.bmp"};
    ASSERT_NO_THROW(SaveSettings(Path(), s));
    const Settings loaded = LoadSettings(Path());
    EXPECT_EQ(loaded.GZoom, 12);
    EXPECT_EQ(loaded.MRU, QStringList({"/pics/c.bmp", "/pics/f.bmp"}));
    EXPECT_FALSE(QString::fromUtf8(Read()).contains("MRU3="));
}

TEST(SettingsPath, BesideTheProgramWhenWritableElseUserConfig) {
    QTemporaryDir program;
    EXPECT_EQ(SettingsPathFor(program.path(), "/home/u/.config"), program.filePath("KernoIII.INI"));
    EXPECT_EQ(SettingsPathFor(program.filePath("missing"), "/home/u/.config"),
              "/home/u/.config/Runeplot/KernoIII.INI");
}

// A writable folder is not enough: an installed program (root may write /usr/bin) keeps
// its settings in the user's config folder, and only a portable copy keeps them beside it,
// where they win over the user's file.
TEST(SettingsPath, InstalledProgramUsesUserConfigPortableCopyKeepsItsOwn) {
    QTemporaryDir prefix, config;
    const QString bin = prefix.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(config.filePath("Runeplot")));
    for (const QString &path : {bin + "/KernoIII.INI", config.filePath("Runeplot/KernoIII.INI")})
        SaveSettings(path, Settings());
    const QString own = config.filePath("Runeplot/KernoIII.INI");
    EXPECT_EQ(SettingsPathFor(bin, config.path()), bin + "/KernoIII.INI");
    EXPECT_EQ(SettingsReadPathFor(bin, config.path()), bin + "/KernoIII.INI");

    ASSERT_TRUE(QDir().mkpath(prefix.filePath("share/runeplot")));
    ASSERT_TRUE(WriteFileBytes(prefix.filePath("share/runeplot/GB2312.txt"), QByteArray()));
    EXPECT_TRUE(IsInstalledProgramDir(bin));
    EXPECT_EQ(SettingsPathFor(bin, config.path()), own);
    EXPECT_EQ(SettingsReadPathFor(bin, config.path()), own);
}

// An installed read-only file beside the program is read until the user has a file of
// their own, which is where saving goes.
TEST(SettingsPath, ReadOnlyFileBesideTheProgramIsStillRead) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    QTemporaryDir program, config;
    const QString beside = program.filePath("KernoIII.INI");
    ASSERT_TRUE(WriteFileBytes(beside, "[Bmp]\nGZoom=5\n"));
    QFile::setPermissions(beside, QFile::ReadOwner);
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
    const QString own = config.filePath("Runeplot/KernoIII.INI");
    EXPECT_EQ(SettingsPathFor(program.path(), config.path()), own);
    EXPECT_EQ(SettingsReadPathFor(program.path(), config.path()), beside);
    EXPECT_EQ(LoadSettings(SettingsReadPathFor(program.path(), config.path())).GZoom, 5);
    QDir().mkpath(config.filePath("Runeplot"));
    SaveSettings(own, Settings());
    EXPECT_EQ(SettingsReadPathFor(program.path(), config.path()), own);
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(RecentFiles, NewPathGoesOnTopAndTheOldestFallsOff) {
    QStringList list;
    for (int i = 1; i <= kMaxRecentFiles; ++i)
        list = AddRecentFile(list, QString("/p%1").arg(i));
    EXPECT_EQ(list.size(), kMaxRecentFiles);
    EXPECT_EQ(list.front(), "/p9");
    EXPECT_EQ(list.back(), "/p1");
    list = AddRecentFile(list, "/p5");
    EXPECT_EQ(list.front(), "/p5");
    EXPECT_EQ(list.count("/p5"), 1);
    list = AddRecentFile(list, "/new");
    EXPECT_EQ(list.size(), kMaxRecentFiles);
    EXPECT_FALSE(list.contains("/p1"));
}

} // namespace
