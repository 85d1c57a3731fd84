// `kerno lib` end to end: the real binary, run as a firmware build would run it.
#include "support/file_bytes.h"
#include "support/kerno_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

constexpr int kRecord16x16 = 32; // horizontal scan, 2 bytes a row

struct Outcome {
    int status = -1;
    QString err;
};

// The common options: a fixed font and the settings file left out of it.
QStringList Common(const QTemporaryDir &dir) {
    return {"--settings", dir.filePath("none.INI"), "--font", "DejaVu Sans", "--size", "11"};
}

Outcome Kerno(const QStringList &args,
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    const KernoOutcome outcome = RunKerno(process, QStringList{"lib"} + args, 600000);
    return {outcome.crashed ? -1 : outcome.exitCode, outcome.err};
}

TEST(KernoLib, ThreeCharactersGiveThreeEqualRecordsAndNothingElse) {
    QTemporaryDir dir;
    const QString bin = dir.filePath("Font.dat");
    const Outcome out = Kerno(Common(dir) + QStringList{"--chars", "ABC", "--bin", bin, "--cell",
                                                        "16x16", "--align", "top-left"});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    const QByteArray library = FileBytes(bin);
    ASSERT_EQ(library.size(), 3 * kRecord16x16);
    for (int i = 0; i < 3; ++i) {
        const QByteArray record = library.mid(i * kRecord16x16, kRecord16x16);
        EXPECT_TRUE(record[0] != 0 || record[1] != 0) << "record " << i << " not at the top";
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Font.dat"});
}

TEST(KernoLib, ListFilesWithAndWithoutByteOrderMarkGiveTheSameFourRecords) {
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
    } lists[] = {
        {"utf16le.txt", QByteArray("\xFF\xFE"
                                   "A\0\n\0B\0",
                                   8)},
        {"utf16be.txt", QByteArray("\xFE\xFF\0A\0\r\0\n\0B", 10)},
        {"utf8.txt", QByteArray("A\rB")},
    };
    QByteArray first;
    for (const auto &list : lists) {
        ASSERT_TRUE(WriteFileBytes(dir.filePath(list.name), list.bytes));
        const QString bin = dir.filePath(QString(list.name) + ".dat");
        const Outcome out = Kerno(Common(dir) + QStringList{"--list", dir.filePath(list.name),
                                                            "--bin", bin, "--cell", "16x16"});
        ASSERT_EQ(out.status, 0) << list.name << out.err.toStdString();
        const QByteArray library = FileBytes(bin);
        EXPECT_EQ(library.size(), 4 * kRecord16x16) << list.name;
        EXPECT_EQ(library.mid(kRecord16x16, 2 * kRecord16x16), QByteArray(2 * kRecord16x16, 0))
            << list.name << ": CR and LF are blank records";
        if (first.isEmpty())
            first = library;
        EXPECT_EQ(library, first) << list.name;
    }
}

TEST(KernoLib, TxtLibraryKeepsTheFileAndAppendsHeaderAndBlocks) {
    QTemporaryDir dir;
    const QString txt = dir.filePath("font.c");
    const QByteArray before("/* mine */\n\xD7\xD6 no final break");
    ASSERT_TRUE(WriteFileBytes(txt, before));
    const Outcome out = Kerno(Common(dir) + QStringList{"--chars", "AB", "--txt", txt, "--notes",
                                                        "short", "--format", "vmono"});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    const QByteArray after = FileBytes(txt);
    ASSERT_TRUE(after.startsWith(before));
    const QString added = QString::fromUtf8(after.mid(before.size()));
    EXPECT_TRUE(added.startsWith("\r\n/*-----")) << added.left(20).toStdString();
    EXPECT_TRUE(added.contains("\r\nThe library contains Fonts:2\r\n"));
    EXPECT_TRUE(added.contains("\r\n/* A */\r\nunsigned char code Bmp002[]=\r\n"));
    EXPECT_TRUE(added.contains("\r\n/* B */\r\nunsigned char code Bmp003[]=\r\n"));
    EXPECT_TRUE(added.endsWith("};\r\n"));
}

// SOURCE_DATE_EPOCH: the date line quotes that time in UTC, so reruns give the same
// bytes (a minute apart, they would not without it: the line holds the seconds).
TEST(KernoLib, RerunsUnderSourceDateEpochAreByteIdentical) {
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SOURCE_DATE_EPOCH", "1000000000"); // 2001-09-09 01:46:40 UTC
    QByteArray first;
    for (const char *name : {"one.c", "two.c"}) {
        const Outcome out = Kerno(Common(dir) + QStringList{"--chars", "AB", "--txt",
                                                            dir.filePath(name), "--notes", "full"},
                                  environment);
        ASSERT_EQ(out.status, 0) << out.err.toStdString();
        if (first.isEmpty()) {
            first = FileBytes(dir.filePath(name));
            QThread::sleep(1);
        }
    }
    EXPECT_EQ(FileBytes(dir.filePath("two.c")), first);
    EXPECT_TRUE(first.contains("2001")) << first.left(600).toStdString();
    EXPECT_TRUE(first.contains(":46:40")) << first.left(600).toStdString();
}

TEST(KernoLib, BinLibrariesOfNesAndGbaFormatsAreRefusedAndNothingChanges) {
    QTemporaryDir dir;
    const QString bin = dir.filePath("Font.dat");
    ASSERT_TRUE(WriteFileBytes(bin, "good"));
    for (const char *format : {"nes4", "nes16", "gba"}) {
        const Outcome out =
            Kerno(Common(dir) + QStringList{"--chars", "AB", "--bin", bin, "--format", format});
        EXPECT_EQ(out.status, 2) << format;
        EXPECT_TRUE(out.err.startsWith("kerno: lib: ")) << out.err.toStdString();
        EXPECT_EQ(FileBytes(bin), QByteArray("good")) << format;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Font.dat"});
}

TEST(KernoLib, WrongCommandLinesAndFilesAreReportedWithoutOutput) {
    QTemporaryDir dir;
    const QString bin = dir.filePath("out.dat");
    const struct {
        QStringList args;
        int status;
        const char *mentions;
    } cases[] = {
        {{"--bin", bin}, 2, "--list"},
        {{"--chars", "A", "--gb2312", "--bin", bin}, 2, "--list"},
        {{"--chars", "A"}, 2, "--txt"},
        {{"--chars", "A", "--txt", bin, "--bin", bin}, 2, "--txt"},
        {{"--chars", "A", "--bin", bin, "--align", "middle"}, 2, "middle"},
        {{"--chars", "A", "--bin", bin, "--cell", "501x16"}, 2, "500"},
        {{"--chars", "", "--bin", bin}, 1, "empty"},
        {{"--list", dir.filePath("missing.txt"), "--bin", bin}, 1, "missing.txt"},
        {{"--chars", "A", "--gfxfont", bin, "--bdf", bin}, 2, "--gfxfont"},
        {{"--chars", "A", "--gfxfont", bin, "--cell", "8x8"}, 2, "--gfxfont"},
        {{"--chars", "A", "--gfxfont", bin, "--size", "200"}, 1, "as a GFXfont: yAdvance"},
        {{"--chars", "\n", "--bdf", bin}, 1, "no character"},
        {{"--chars", "A", "--gfxfont", bin, "--verify"}, 2, "--gfxfont: --verify"},
        {{"--chars", "A", "--gfxfont", bin, "--draw-size", "6x6"}, 2, "--draw-size applies"},
        {{"--chars", "A", "--bdf", bin, "--draw-size", "6x6"}, 2, "--draw-size applies"},
        {{"--chars", "A", "--bin", bin, "--cell", "0x0"}, 2, "'0' is not an integer in 1..1000"},
        {{"--chars", "A", "--bdf", bin, "--cell", "5x0"}, 2, "'0' is not an integer in 1..1000"},
        {{"--chars", "A", "--u8g2", bin, "--auto"}, 2, "--u8g2: The font file's glyphs"},
        {{"--chars", "A中", "--thingpulse", bin}, 1, "as a ThingPulse font: code 20013"},
        {{"--chars", "A", "--bdf", bin, "--sheet", dir.filePath("s.png")}, 2, "--sheet: pictures"},
        {{"--chars", "A", "--vlw", bin, "--preview", "A", bin}, 2, "is the file of --vlw too"},
    };
    for (const auto &c : cases) {
        const Outcome out = Kerno(Common(dir) + c.args);
        EXPECT_EQ(out.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(out.err.startsWith("kerno: ") && out.err.contains(c.mentions))
            << out.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(bin));
}

TEST(KernoLib, FontFilesSayWhatTheyHold) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        const char *said;
        const char *holds;
    } cases[] = {
        {{"--gfxfont", dir.filePath("f.h")},
         "3 glyphs in 3 GFXfont structs",
         "_Glyph(uint32_t code"},
        {{"--bdf", dir.filePath("f.bdf")}, "3 glyphs: ", "SPACING \"P\""},
        {{"--bdf", dir.filePath("c.bdf"), "--cell", "6x6"},
         "kerno: lib: 6 x 6 cells: 3 glyphs clipped",
         "SPACING \"C\""},
        {{"--u8g2", dir.filePath("f.c")}, "3 glyphs: ", "U8G2_FONT_SECTION(\"u8g2_font_"},
        {{"--vlw", dir.filePath("v.h"), "--sheet", dir.filePath("s.png")},
         "sheet of every glyph: ",
         "PROGMEM = {"},
        {{"--vlw", dir.filePath("f.vlw"), "--preview", "gA?", dir.filePath("p.png")},
         "p.png (no glyph for U+003F)",
         "DejaVuSans_"},
        {{"--lvgl", dir.filePath("l.c"), "--bpp", "4", "--sheet", dir.filePath("ls.png")},
         "sheet of every glyph: ",
         "LV_FONT_DECLARE(l)"},
        {{"--lvgl-bin", dir.filePath("l.bin"), "--preview", "gA?", dir.filePath("lp.png")},
         "lp.png (no glyph for U+003F)",
         "glyf"},
    };
    for (const auto &c : cases) {
        const Outcome out = Kerno(Common(dir) + QStringList{"--chars", "Ag\n中"} + c.args);
        EXPECT_EQ(out.status, 0) << out.err.toStdString();
        EXPECT_TRUE(out.err.contains(c.said)) << out.err.toStdString();
        EXPECT_TRUE(FileBytes(c.args[1]).contains(c.holds));
    }
}

// The cell a run takes and the lines it ends with: --auto grows a sampled cell that
// would cut a glyph after the 49th entry, every run says how many glyphs its cell
// clipped, and --draw-size draws into a fixed picture as "Auto Set" off does.
TEST(KernoLib, AutoSizeHoldsEveryGlyphAndEveryRunSaysWhatItsCellClipped) {
    QTemporaryDir dir;
    const QString bin = dir.filePath("Font.dat");
    const QString dotsThenW = QString(50, '.') + "W";
    const struct {
        QStringList args;
        const char *stderrPattern;
        int records;
    } cases[] = {
        {{"--chars", dotsThenW, "--align", "top-left"},
         "^kerno: lib: --auto: the first 49 entries give \\d+ x \\d+ cells, which would clip 1 "
         "glyph; "
         "taking (\\d+) x (\\d+)\n"
         "kerno: lib: \\1 x \\2 cells: 0 glyphs clipped\n",
         51},
        {{"--chars", "W.", "--align", "top-left"},
         "^kerno: lib: \\d+ x \\d+ cells: 0 glyphs clipped\n",
         2},
        {{"--chars", "AW.", "--cell", "4x4", "--align", "top-left"},
         "^kerno: lib: 4 x 4 cells: 2 glyphs clipped\n",
         3},
        {{"--chars", "W.", "--cell", "16x16", "--draw-size", "16x16"},
         "^kerno: lib: 16 x 16 cells: 0 glyphs clipped\n",
         2},
        {{"--chars", "W", "--cell", "16x16", "--draw-size", "6x6"},
         "^kerno: lib: 16 x 16 cells: 1 glyph clipped\n",
         1},
    };
    for (const auto &c : cases) {
        const Outcome out = Kerno(Common(dir) + c.args + QStringList{"--bin", bin});
        ASSERT_EQ(out.status, 0) << out.err.toStdString();
        const QRegularExpressionMatch match = QRegularExpression(c.stderrPattern).match(out.err);
        EXPECT_TRUE(match.hasMatch()) << out.err.toStdString();
        EXPECT_TRUE(out.err.contains(QString("\nkerno: lib: %1 records: ").arg(c.records)))
            << out.err.toStdString();
        if (match.lastCapturedIndex() == 2) {
            const int width = match.captured(1).toInt();
            const int height = match.captured(2).toInt();
            EXPECT_GT(width, 2);
            EXPECT_EQ(FileBytes(bin).size(), c.records * ((width + 7) / 8) * height);
        }
    }
    // The fixed 6 x 6 picture: no ink right of column 5 or below row 5.
    const QByteArray drawn = FileBytes(bin);
    ASSERT_EQ(drawn.size(), kRecord16x16);
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(uchar(drawn[2 * row]) & 0x03, 0) << row;
        EXPECT_EQ(drawn[2 * row + 1], 0) << row;
        if (row >= 6) {
            EXPECT_EQ(drawn[2 * row], 0) << row;
        }
    }
    EXPECT_NE(drawn, QByteArray(kRecord16x16, 0)) << "W was drawn";
}

TEST(KernoLib, Gb2312LibraryHasARecordPerCellAddressedByCode) {
    QTemporaryDir dir;
    const QStringList zenHei = {"--settings", dir.filePath("none.INI"),
                                "--font",     "WenQuanYi Zen Hei",
                                "--size",     "12",
                                "--cell",     "16x16",
                                "--align",    "top-left"};
    const QString bin = dir.filePath("gb2312.dat");
    Outcome out = Kerno(zenHei + QStringList{"--gb2312", "--bin", bin});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    const QByteArray library = FileBytes(bin);
    ASSERT_EQ(library.size(), 8178 * kRecord16x16);

    const QString one = dir.filePath("one.dat");
    out = Kerno(zenHei + QStringList{"--chars", QString::fromUtf8("啊"), "--bin", one});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    const int index = (0xB0 - 0xA1) * 94 + (0xA1 - 0xA1);
    EXPECT_EQ(library.mid(index * kRecord16x16, kRecord16x16), FileBytes(one));
    EXPECT_EQ(library.left(kRecord16x16), QByteArray(kRecord16x16, 0)) << "0xA1A1 is blank";
}

// True once the process has a handler for SIGINT (Linux: SigCgt in /proc/PID/status).
bool CatchesInterrupt(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

TEST(KernoLib, InterruptKeepsExactlyTheFinishedRecords) {
    QTemporaryDir dir;
    const QString bin = dir.filePath("gb2312.dat");
    ASSERT_TRUE(WriteFileBytes(bin, "old"));
    QProcess process;
    StartKerno(process, QStringList{"lib", "--gb2312", "--bin", bin, "--header",
                                    dir.filePath("gb2312.h"), "--cell", "16x16"} +
                            Common(dir));
    ASSERT_TRUE(process.waitForStarted());
    // Wait until the run has taken over Ctrl+C (it does so just before the first
    // entry), let it write some records, then press Ctrl+C.
    for (int i = 0; i < 6000 && !CatchesInterrupt(process.processId()); ++i)
        QThread::msleep(10);
    QThread::msleep(300);
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(600000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() == 0)
        GTEST_SKIP() << "the run ended before the interrupt";
    ASSERT_EQ(process.exitCode(), 130) << err.toStdString();
    const QRegularExpressionMatch match =
        QRegularExpression("stopped after (\\d+) of 8178 entries; the library holds them, and "
                           "the header describes them only\n")
            .match(err);
    ASSERT_TRUE(match.hasMatch()) << err.toStdString();
    const int done = match.captured(1).toInt();
    EXPECT_GT(done, 0);
    EXPECT_EQ(FileBytes(bin).size(), done * kRecord16x16);
    // The header describes the records in the file, not the list (a test in the core
    // compiles such a header and reads the file with it).
    EXPECT_TRUE(FileBytes(dir.filePath("gb2312.h"))
                    .contains(QString("#define GB2312_RECORD_COUNT %1u\n").arg(done).toUtf8()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"gb2312.dat", "gb2312.h"}));
}

// A TXT run killed outright (no chance to clean up) leaves the file it appended to
// with whole blocks after the header: each block goes out in one append as it is made.
TEST(KernoLib, KilledTxtRunLeavesOnlyWholeBlocks) {
    QTemporaryDir dir;
    const QString txt = dir.filePath("gb2312.c");
    const QByteArray before("/* kept */\r\n");
    ASSERT_TRUE(WriteFileBytes(txt, before));
    QProcess process;
    StartKerno(process,
               QStringList{"lib", "--gb2312", "--txt", txt, "--cell", "16x16", "--notes", "short"} +
                   Common(dir));
    ASSERT_TRUE(process.waitForStarted());
    for (int i = 0; i < 6000 && QFileInfo(txt).size() < before.size() + 20000; ++i)
        QThread::msleep(5);
    ::kill(pid_t(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray after = FileBytes(txt);
    if (process.exitStatus() == QProcess::NormalExit)
        GTEST_SKIP() << "the run ended before the kill";
    ASSERT_TRUE(after.startsWith(before));
    const QByteArray added = after.mid(before.size());
    ASSERT_TRUE(added.startsWith("/*-----")) << added.left(40).toStdString();
    EXPECT_TRUE(added.endsWith("};\r\n")) << "a block cut short: " << added.right(60).toStdString();
    const int blocks = int(added.count("\r\n/* "));
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(added.count("};\r\n"), blocks) << "every block started is whole";
}

// The header beside a BIN library compiles as C99 with warnings as errors, and a
// program built on it finds characters' records in the library file: a list's
// table and binary search, GB2312's formula with compressed records' offsets.
TEST(KernoLib, HeaderCompilesAndFindsRecordsInTheLibrary) {
    QTemporaryDir dir;
    const QString one = dir.filePath("one.dat");
    const QStringList zenHei = {"--settings", dir.filePath("none.INI"),
                                "--font",     "WenQuanYi Zen Hei",
                                "--size",     "12",
                                "--cell",     "16x16",
                                "--align",    "top-left"};
    const QString han = QString::fromUtf8("啊");
    const struct {
        QStringList args;
        const char *lookup;  // C: the record of "啊" into `r`
        const char *missing; // C: a lookup that must give -1
    } cases[] = {
        {{"--chars", "AB" + han + "A"}, "r = lib_record(0x554Au);", "lib_record(0x43u)"},
        {{"--gb2312", "--compress"},
         "r = lib_record_gb2312(0xB0u, 0xA1u);",
         "lib_record_gb2312(0xA0u, 0xA1u)"},
    };
    for (const auto &c : cases) {
        const QString bin = dir.filePath("lib.dat");
        Outcome out =
            Kerno(zenHei + c.args + QStringList{"--bin", bin, "--header", dir.filePath("lib.h")});
        ASSERT_EQ(out.status, 0) << out.err.toStdString();
        out =
            Kerno(zenHei + c.args.filter("--compress") + QStringList{"--chars", han, "--bin", one});
        ASSERT_EQ(out.status, 0) << out.err.toStdString();
        const QByteArray expected = FileBytes(one).toHex();

        const QByteArray program =
            QByteArray("#include <stdio.h>\n#include \"lib.h\"\n"
                       "int main(int argc, char **argv) {\n"
                       "    long r; uint32_t i; FILE *f; unsigned char b[4096];\n"
                       "    if (argc < 2 || !(f = fopen(argv[1], \"rb\"))) return 2;\n    ") +
            c.lookup + "\n    if (r < 0 || " + c.missing + " != -1) return 3;\n" +
            "    if (fseek(f, (long)lib_record_offset(r), SEEK_SET) != 0) return 4;\n"
            "    if (fread(b, 1, lib_record_length(r), f) != lib_record_length(r)) return 5;\n"
            "    for (i = 0; i < lib_record_length(r); ++i) printf(\"%02x\", b[i]);\n"
            "    return fclose(f) == 0 ? 0 : 6;\n}\n";
        ASSERT_TRUE(WriteFileBytes(dir.filePath("fetch.c"), program));
        QProcess cc;
        cc.setWorkingDirectory(dir.path());
        cc.start("cc", {"-std=c99", "-pedantic", "-Wall", "-Wextra", "-Werror", "-o", "fetch",
                        "fetch.c"});
        ASSERT_TRUE(cc.waitForFinished(60000));
        ASSERT_EQ(cc.exitCode(), 0) << cc.readAllStandardError().toStdString();
        QProcess fetch;
        fetch.start(dir.filePath("fetch"), {bin});
        ASSERT_TRUE(fetch.waitForFinished(60000));
        ASSERT_EQ(fetch.exitCode(), 0) << c.lookup;
        EXPECT_EQ(fetch.readAllStandardOutput(), expected) << c.lookup;
    }
    const QByteArray header = FileBytes(dir.filePath("lib.h"));
    EXPECT_TRUE(header.contains("#define LIB_RECORD_COUNT 8178u"));
    EXPECT_TRUE(header.contains("#define LIB_COMPRESSED 1"));
    EXPECT_TRUE(header.contains(QString("#define LIB_FILE_SIZE %1u")
                                    .arg(FileBytes(dir.filePath("lib.dat")).size())
                                    .toUtf8()));
    const Outcome refused = Kerno(
        zenHei + QStringList{"--chars", "A", "--txt", dir.filePath("a.c"), "--header", "a.h"});
    EXPECT_EQ(refused.status, 2) << "a header describes a BIN library";
}

// No output may be written over the list, the settings file or another output of the
// run, however it is spelled: "./", a symbolic link (dangling too), a hard link.
TEST(KernoLib, OutputsOverTheListTheSettingsOrEachOtherAreRefusedAndNothingIsWritten) {
    QTemporaryDir dir;
    const QString list = dir.filePath("l.txt");
    const QString ini = dir.filePath("k.INI");
    const QString bin = dir.filePath("lib.bin");
    ASSERT_TRUE(WriteFileBytes(list, "AB"));
    ASSERT_TRUE(WriteFileBytes(ini, "[Option]\n"));
    ASSERT_TRUE(QFile::link(list, dir.filePath("list-link.txt")));
    ASSERT_TRUE(QFile::link(bin, dir.filePath("lib-link.bin"))); // dangling until a run
    ASSERT_EQ(::link(QFile::encodeName(list).constData(),
                     QFile::encodeName(dir.filePath("hard.txt")).constData()),
              0);
    const QStringList common = {"--settings", ini, "--font", "DejaVu Sans", "--size", "11"};
    const QString dotList = dir.path() + "/./l.txt";
    const struct {
        QStringList args;
        const char *said;
    } cases[] = {
        {{"--list", list, "--txt", list}, "--txt: '"},
        {{"--list", list, "--bin", dir.filePath("hard.txt")}, "is the list file"},
        {{"--list", list, "--gfxfont", dir.filePath("list-link.txt")}, "is the list file"},
        {{"--list", list, "--bdf", dotList}, "--bdf: '"},
        {{"--list", dir.filePath("list-link.txt"), "--bin", bin, "--header", list}, "--header: '"},
        {{"--chars", "AB", "--bdf", ini}, "is the settings file"},
        {{"--chars", "AB", "--bin", ini}, "is the settings file"},
        {{"--chars", "AB", "--bin", bin, "--header", dir.filePath("lib-link.bin")},
         "is the file of --bin too"},
        {{"--chars", "AB", "--bin", dir.filePath("lib-link.bin"), "--header",
          dir.path() + "/./lib.bin"},
         "is the file of --bin too"},
    };
    for (const auto &c : cases) {
        const Outcome out = Kerno(common + c.args);
        EXPECT_EQ(out.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(out.err.startsWith("kerno: --") && out.err.contains(c.said))
            << out.err.toStdString();
        EXPECT_EQ(FileBytes(list), "AB");
        EXPECT_EQ(FileBytes(ini), "[Option]\n");
        EXPECT_FALSE(QFileInfo::exists(bin));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4); // l, k, hard, list-link
}

// A font that is not installed: every output names the face that drew in its place,
// and every run says so.
TEST(KernoLib, EveryOutputOfASubstitutedFontNamesTheSubstituteAndWarns) {
    QTemporaryDir dir;
    const QStringList font = {"--settings", dir.filePath("none.INI"),
                              "--font",     "Runeplot Missing Face",
                              "--size",     "11",
                              "--chars",    "AB"};
    const struct {
        QStringList args;
        QString file;
        const char *names; // %1: the substitute
    } cases[] = {
        {{"--gfxfont", dir.filePath("f.h")}, dir.filePath("f.h"), "// %1 Regular, "},
        {{"--bdf", dir.filePath("f.bdf")}, dir.filePath("f.bdf"), "FAMILY_NAME \"%1\""},
        {{"--bin", dir.filePath("f.bin"), "--header", dir.filePath("f.h")},
         dir.filePath("f.h"),
         "FONT_FAMILY \"%1\""},
    };
    for (const auto &c : cases) {
        const Outcome out = Kerno(font + c.args);
        ASSERT_EQ(out.status, 0) << out.err.toStdString();
        const QRegularExpressionMatch warning =
            QRegularExpression("warning: font 'Runeplot Missing Face' is not installed; using "
                               "'([^']+)'")
                .match(out.err);
        ASSERT_TRUE(warning.hasMatch()) << c.args[0].toStdString() << out.err.toStdString();
        const QByteArray written = FileBytes(c.file);
        EXPECT_TRUE(written.contains(QString(c.names).arg(warning.captured(1)).toUtf8()))
            << written.left(400).toStdString();
        EXPECT_FALSE(written.contains("Missing")) << c.args[0].toStdString();
    }
}

// LVGL fonts from the command line: the depth and compression asked for, named after
// the file; options they cannot take are usage errors that write nothing.
TEST(KernoLib, LvglFontsTakeTheirDepthAndCompressionAndRefuseTheRest) {
    QTemporaryDir dir;
    const QString source = dir.filePath("ui-font.c");
    Outcome out = Kerno(
        Common(dir) + QStringList{"--chars", "AB中", "--lvgl", source, "--bpp", "4", "--compress"});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    const QByteArray text = FileBytes(source);
    EXPECT_TRUE(text.contains("LV_FONT_DECLARE(ui_font)"));
    EXPECT_TRUE(text.contains(".bpp = 4,"));
    EXPECT_TRUE(text.contains(".bitmap_format = 1,"));
    EXPECT_TRUE(out.err.contains("3 glyphs")) << out.err.toStdString();

    const QString bin = dir.filePath("ui.bin");
    out = Kerno(Common(dir) + QStringList{"--chars", "AB", "--lvgl-bin", bin, "--bpp", "3",
                                          "--compress", "--no-prefilter"});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    const QByteArray font = FileBytes(bin);
    ASSERT_GT(font.size(), 48);
    EXPECT_EQ(font.mid(4, 4), QByteArray("head"));
    EXPECT_EQ(int(font[8 + 29]), 3); // bits a pixel
    EXPECT_EQ(int(font[8 + 33]), 2); // run-length code without the prefilter

    const QString none = dir.filePath("none.c");
    const struct {
        QStringList args;
        const char *message;
    } refusals[] = {
        {{"--lvgl", none, "--bpp", "1", "--compress"}, "kerno: --compress: LVGL decodes"},
        {{"--lvgl", none, "--bpp", "5"}, "kerno: --bpp: '5' is not one of"},
        {{"--lvgl", none, "--no-prefilter"}, "kerno: --no-prefilter: "},
        {{"--lvgl", none, "--cell", "8x8"}, "kerno: --lvgl: LVGL glyphs are cropped"},
        {{"--bin", none, "--bpp", "3"}, "kerno: --bpp: 3 bits a pixel are for LVGL fonts"},
    };
    for (const auto &r : refusals) {
        out = Kerno(Common(dir) + QStringList{"--chars", "AB"} + r.args);
        EXPECT_EQ(out.status, 2) << r.message;
        EXPECT_TRUE(out.err.contains(r.message)) << out.err.toStdString();
        EXPECT_FALSE(QFile::exists(none)) << r.message;
    }
}

} // namespace
