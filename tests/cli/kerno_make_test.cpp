/*
 * Drives the kerno command line as a child process and checks what its make command prints, writes
 * and refuses. Each test calls the fixture's Run, or starts KERNO_PATH directly through QProcess,
 * with make and options. It then inspects the exit code, stdout split into lines, stderr, and the
 * files it leaves in the fixture's dir and settings path. The files are generated documents,
 * appended export files and the settings file holding the array-name counter. Two helpers work
 * across tests: SizeOf reads a picture's size back from the short notes, and CompileErrors hands a
 * generated document to the system C compiler to prove it is valid C.
 */
#include "kerno_run.h"

#include <memory>
#include <vector>

namespace {

using KernoMake = KernoTest;

TEST_F(KernoMake, CharacterDocumentOnStdout) {
    const KernoRun run = Run({"make", "A", "--notes", "short"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList lines = run.lines();
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], "unsigned char code Bmp001[]=");
    EXPECT_EQ(lines[3], "; Source file / text :A");
    EXPECT_EQ(lines[4], "; Width x Height (pixels) :11X18"); // DejaVu Sans for Tahoma, 15 px
    EXPECT_EQ(lines[6], "0x0B,0x12,0x02,//Width pixels,Height pixels,Width bytes");
    EXPECT_EQ(lines.last(), "};");
    EXPECT_FALSE(QFile::exists(settings)); // read, never written
}

TEST_F(KernoMake, EveryFormatOnAPicture) {
    // A 10 by 9 picture with pixels at (0,0), (1,1) and (9,8). Each format is told apart by a
    // marker string that only that format's output contains.
    const QString bmp = Bmp("g.bmp", 10, 9, {{0, 0}, {1, 1}, {9, 8}});
    struct Case {
        const char *format;
        const char *marker; // what only this format prints
    };
    const Case cases[] = {
        {"0", "0x0A,0x09,0x02,//Width pixels,Height pixels,Width bytes"},
        {"hmono-lsb", "0x01,0x00,0x02,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,"
                      "0x00,"},
        {"vmono", "0x80,0x40,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,"
                  "0x00,"},
        {"3", "0x01,0x02,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,"},
        {"nes4", "unsigned char code Bmp002PAL[]="},
        {"nes16", "unsigned char code Bmp002PAL[]="},
        {"gba", "0x0A,0x00,0x09,0x00,"}, // bytes 512 to 515: width and height
    };
    // Every run uses full notes, so index 4 of the output is the source line naming the picture's
    // path.
    for (const Case &c : cases) {
        const KernoRun run =
            Run({"make", "--picture", bmp, "--format", c.format, "--notes", "full"});
        ASSERT_EQ(run.exitCode, 0) << c.format << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.marker)) << c.format << "\n" << run.out.toStdString();
        EXPECT_EQ(run.lines()[0], "unsigned char code Bmp002[]=") << c.format; // a new source
        EXPECT_TRUE(run.lines()[4].endsWith("g.bmp")) << c.format;
    }
    // NES 16 colours without notes: 4 tiles of 32 bytes as a bare list, the palette in
    // comments.
    const QStringList nes16 =
        Run({"make", "--picture", bmp, "--format", "5", "--notes", "none"}).lines();
    // 10 by 9 pixels cover 2 by 2 tiles of 8 by 8, and 8*8 pixels at 4 bits each is 32 bytes per
    // tile. Without notes no closing brace is printed, and the palette comment is the tenth line.
    EXPECT_EQ(nes16.indexOf("/* Palette */"), 9);
    EXPECT_EQ(nes16.indexOf("};"), -1);
}

TEST_F(KernoMake, PicturesOfCommonFormatsGiveTheBmpsData) {
    const QString bmp = Bmp("g.bmp", 10, 9, {{0, 0}, {1, 1}, {9, 8}});
    // The BMP's own output without notes is the reference that the PNG and JPEG copies must match
    // line for line.
    const QStringList expected = Run({"make", "--picture", bmp, "--notes", "none"}).lines();
    ASSERT_FALSE(expected.isEmpty());
    for (const char *format : {"png", "jpg"}) {
        // A colour picture with the ink in dark red: reduced as a BMP would be.
        QImage colour = QImage(bmp).convertToFormat(QImage::Format_RGB32);
        // The ink is moved off pure black to a dark red so that the colour reduction, not an exact
        // match, has to classify it as ink. Quality 100 keeps JPEG artefacts from flipping pixels.
        for (int y = 0; y < colour.height(); ++y)
            for (int x = 0; x < colour.width(); ++x)
                if (colour.pixel(x, y) == qRgb(0, 0, 0))
                    colour.setPixel(x, y, qRgb(90, 0, 0));
        const QString path = dir.filePath(QStringLiteral("g.") + QLatin1String(format));
        ASSERT_TRUE(colour.save(path, format, 100));
        const KernoRun run = Run({"make", "--picture", path, "--notes", "none"});
        ASSERT_EQ(run.exitCode, 0) << format << run.err.toStdString();
        EXPECT_EQ(run.lines(), expected) << format;
    }
}

TEST_F(KernoMake, CompressionAsmAndNotesOptions) {
    // A 16 by 16 picture with one pixel at (0,0). Compressed with --no-wh, the output is only the
    // two-byte size line (2 width bytes, height 0x10) and one data line.
    const QString bmp = Bmp("g.bmp", 16, 16, {{0, 0}});
    QStringList lines =
        Run({"make", "--picture", bmp, "--compress", "--notes", "none", "--no-wh"}).lines();
    EXPECT_EQ(lines, (QStringList{"0x02,0x10, //Width bytes,Height", "0x80,0x00,0x1F,"}));
    lines = Run({"make", "--picture", bmp, "--asm", "--notes", "none"}).lines();
    // In assembler the same header is written as DB with trailing-H hex: 16, 16 and 2 width bytes.
    EXPECT_EQ(lines[0], "DB 010H,010H,002H,;Width pixels,Height pixels,Width bytes");
    EXPECT_EQ(lines.size(), 3);
    // --notes=short tests the attached-value form. With --no-autoname the document starts with a
    // dashed comment rule and ends without the closing "};".
    lines = Run({"make", "X", "--no-autoname", "--notes=short"}).lines();
    EXPECT_EQ(lines[0], "/*" + QString(78, '-'));
    EXPECT_NE(lines.last(), "};");
}

TEST_F(KernoMake, WidthAndHeightLineOfAWidePicture) {
    const QString bmp = Bmp("wide.bmp", 300, 2, {{299, 1}});
    const KernoRun run = Run({"make", "--picture", bmp, "--notes", "none"});
    EXPECT_EQ(run.exitCode, 0);
    // The width 300 is written modulo 256 as 0x2C (300-256=44). The width bytes are 0x26 because
    // 300 pixels need 38 bytes. The run still succeeds and only warns.
    EXPECT_EQ(run.lines()[0], "0x2C,0x02,0x26,//Width pixels,Height pixels,Width bytes");
    EXPECT_EQ(run.err, "kerno: make: warning: the W&H line holds the width 300 as 0x2C: it does "
                       "not fit its byte field (at most 255); --no-wh leaves the line out\n");
    // Compressed, the size line would hold 0x12C: refused.
    const QString high = Bmp("high.bmp", 8, 300, {});
    const KernoRun refused =
        Run({"make", "--picture", high, "--compress", "-o", dir.filePath("x.c")});
    // A value that does not fit the compressed size line is an error, exit 1, and the -o file is
    // not created at all.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("the height 300 does not fit")) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.c")));
}

// "; Width x Height (pixels) :WxH" of a short-notes document.
QSize SizeOf(const KernoRun &run) {
    // Index 4 of a short-notes document holds ":WxH". For ":11X18" the text after the first colon
    // splits into "11" and "18", giving QSize(11,18). A missing line or another shape yields an
    // invalid QSize.
    const QStringList parts = run.lines().value(4).section(':', 1).split('X');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

TEST_F(KernoMake, CellAdjustAndFontOptionsShapeThePicture) {
    // A fixed cell sets the size even when an offset moves the glyph inside it.
    EXPECT_EQ(SizeOf(Run({"make", "A", "--cell", "24x20", "--offset", "2,-1", "--notes", "short"})),
              QSize(24, 20));
    const QSize plain = SizeOf(Run({"make", "A", "--size", "22", "--notes", "short"}));
    EXPECT_GT(plain.height(), 30); // 22 pt = 29 px
    const QSize adjusted =
        SizeOf(Run({"make", "A", "--size", "22", "--adjust", "3,-2", "--notes", "short"}));
    // --adjust adds its two numbers to the natural width and height, here 3 wider and 2 lower.
    EXPECT_EQ(adjusted, plain + QSize(3, -2));
    const QSize cjk = SizeOf(
        Run({"make", QString::fromUtf8("翻"), "--font", "WenQuanYi Zen Hei", "--notes", "short"}));
    EXPECT_GE(cjk.width(), 14);
}

TEST_F(KernoMake, SaveAdvancesTheCounterAcrossRuns) {
    const QString bmp = Bmp("g.bmp", 8, 8, {{0, 0}});
    // The counter grows past three digits: from x999 the stored name becomes x1000. The next run
    // prints x1001 and stores that same name.
    ASSERT_EQ(Run({"make", "--picture", bmp, "--name", "unsigned char x999", "--save"}).exitCode,
              0);
    EXPECT_TRUE(FileBytes(settings).contains("NameOfKerno=unsigned char x1000"));
    const KernoRun next = Run({"make", "--picture", bmp, "--save"});
    EXPECT_EQ(next.lines()[0], "unsigned char x1001[]=");
    EXPECT_TRUE(FileBytes(settings).contains("NameOfKerno=unsigned char x1001"));
}

TEST_F(KernoMake, ExportAppendsAndOutputFileIsWholeOrAbsent) {
    const QString exportFile = dir.filePath("font.c");
    const QString out = dir.filePath("out.c");
    // With -o the document goes to the file and nothing to stdout. The file uses plain "\n" line
    // ends.
    const KernoRun first = Run({"make", "A", "-o", out, "--export", exportFile});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.isEmpty());
    const QByteArray document = FileBytes(out);
    EXPECT_TRUE(document.startsWith("unsigned char code Bmp001[]=\n{\n"));
    Run({"make", "A", "--export", exportFile});
    const QByteArray exported = FileBytes(exportFile);
    // --export appends, so two runs leave the same block twice. The exported file uses CRLF only:
    // every "\n" is part of a "\r\n".
    EXPECT_EQ(exported.count("/*  */\r\nunsigned char code Bmp001[]=\r\n"), 2);
    EXPECT_EQ(exported.count("\n"), exported.count("\r\n"));

    // The parent folder does not exist, so the output cannot be created. The error names the path,
    // exit is 1 and no file appears.
    const QString nowhere = dir.filePath("missing/out.c");
    const KernoRun failed = Run({"make", "A", "-o", nowhere});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.startsWith("kerno: make: Cannot create file " + nowhere))
        << failed.err.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

// Compiles `source` as C99 with warnings as errors (the 8051 storage keyword `code`
// defined away); the compiler's complaints, or empty when it took the file.
QString CompileErrors(const QString &path, const QByteArray &source) {
    EXPECT_TRUE(WriteFileBytes(path, source));
    QProcess cc;
    // -fsyntax-only checks the source without producing an object file. -Werror makes any warning
    // count as a rejection.
    cc.start("cc", {"-std=c99", "-Wall", "-Werror", "-Dcode=", "-fsyntax-only", path});
    EXPECT_TRUE(cc.waitForFinished(60000));
    // A crash or a non-zero exit returns stderr with the exit code appended, so an empty string
    // means the compiler accepted the file.
    if (cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0)
        return QString();
    return QString::fromUtf8(cc.readAllStandardError()) + "(exit " +
           QString::number(cc.exitCode()) + ")";
}

TEST_F(KernoMake, SavedRunsExportDocumentsThatCompileTogether) {
    const QString exportFile = dir.filePath("font.c");
    // Each saved run advances the stored counter, so the two exported arrays get distinct names
    // and compile together without a redefinition.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(Run({"make", "A", "--save", "--export", exportFile}).exitCode, 0);
    const QByteArray exported = FileBytes(exportFile);
    EXPECT_TRUE(exported.contains("Bmp002[]=") && exported.contains("Bmp003[]="));
    EXPECT_EQ(CompileErrors(dir.filePath("check.c"), exported), QString());
}

// Typed text and paths are quoted in comments: whatever they hold, the array keeps its
// length, in C and in assembler.
TEST_F(KernoMake, QuotedTextCannotInjectCode) {
    const QByteArray plain = Run({"make", "A", "--cell", "8x8"}).out.toUtf8();
    // An 8 by 8 cell gives 3 header bytes (width, height, width bytes) plus 8 rows of 1 byte, so
    // 11. Any 0x55 that escapes a comment into the array breaks this assertion.
    const QByteArray sizeCheck = "\n_Static_assert(sizeof Bmp001 == 11, \"length\");\n";
    ASSERT_EQ(CompileErrors(dir.filePath("plain.c"), plain + sizeCheck), QString());
    const QString bmpDir = dir.filePath("a*");
    QDir().mkpath(bmpDir + "/ 0x55, /*");
    const QString bmp = Bmp("a*/ 0x55, /*/g.bmp", 8, 8, {{0, 0}});
    for (const QStringList &args :
         {QStringList{"make", "A */ 0x55,0x55, /*", "--cell", "8x8", "--notes", "full"},
          QStringList{"make", "A\n0x55,", "--cell", "8x8"},
          QStringList{"make", "--picture", bmp, "*/", "--notes", "short", "--name",
                      "unsigned char code Bmp000"}}) { // a new source: Bmp001
        const KernoRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(CompileErrors(dir.filePath("injected.c"), run.out.toUtf8() + sizeCheck),
                  QString())
            << run.out.toStdString();
        // The same inputs in assembler must not put a line starting with 0x55 outside the
        // comments.
        const KernoRun assembler = Run(args + QStringList{"--asm"});
        for (const QString &line : assembler.lines())
            EXPECT_FALSE(line.startsWith("0x55")) << line.toStdString();
    }
}

TEST_F(KernoMake, SubstitutedFontIsNamed) {
    // An unknown font still succeeds (exit 0) but warns, naming the font used in its place.
    const KernoRun run = Run({"make", "A", "--font", "NoSuchFont"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.startsWith("kerno: make: warning: font 'NoSuchFont' is not installed; "
                                   "using '"))
        << run.err.toStdString();
    EXPECT_TRUE(Run({"make", "A"}).err.isEmpty()); // Tahoma maps onto DejaVu Sans on purpose
}

TEST_F(KernoMake, ChineseTexts) {
    const QStringList lines = Run({"make", "A", "--lang", "zh", "--notes", "full"}).lines();
    // Under --lang zh the note lines and the header line's trailing labels are printed in Chinese.
    EXPECT_TRUE(lines[4].startsWith(QString::fromUtf8(";  源文件 / 文字 : ")));
    EXPECT_TRUE(lines[6].contains(QString::fromUtf8("单色点阵液晶字模，横向取模，字节正序/")));
    EXPECT_TRUE(lines[6].endsWith(QString::fromUtf8("字节")));
    EXPECT_TRUE(lines[9].endsWith(QString::fromUtf8("//宽度像素,高度像素,宽度字节数")));
}

TEST_F(KernoMake, ErrorsAndExitStatus) {
    struct Case {
        QStringList args;
        int status;
        const char *message;
    };
    // From the table: bad options, missing values, no input and unknown commands exit 2, while an
    // unreadable picture exits 1. Each case prints nothing on stdout.
    const Case cases[] = {
        {{"make", "A", "--bogus"}, 2, "kerno: make: unknown option '--bogus'"},
        {{"make", "A", "--format", "9"}, 2, "kerno: --format: '9' is not an integer in 0..6"},
        {{"make", "A", "--offset", "30,0"},
         2,
         "kerno: --offset: '30' is not an integer in -20..20"},
        {{"make", "A", "--notes"}, 2, "kerno: --notes: a value is missing"},
        {{"make"}, 2, "kerno: make: nothing to convert"},
        {{"make", "A", "--name", "Bmp1x"}, 2, "kerno: --name: 'Bmp1x' must end in three digits"},
        {{"make", "--picture", "missing.bmp"}, 1, "kerno: make: "},
        {{"frobnicate"}, 2, "kerno: frobnicate: unknown command"},
    };
    for (const Case &c : cases) {
        const KernoRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.args.join(' ').toStdString();
    }
    // Running with no arguments at all is a usage error.
    EXPECT_EQ(Run({}, false).exitCode, 2);
}

// A settings file, an option or the environment that cannot serve is refused, naming
// where the fault is: the file and its key, the option, the variable and its value.
TEST_F(KernoMake, FaultsOfSettingsOptionsAndEnvironmentNameTheirSource) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.INI"));
    const QString counterless = dir.filePath("counterless.INI");
    // A name without a trailing counter is only a fault once a heading needs the counter.
    ASSERT_TRUE(WriteFileBytes(counterless, "[Option]\nNameOfKerno=AAAA\n"));
    const QString nul = dir.filePath("nul.INI");
    ASSERT_TRUE(
        WriteFileBytes(nul, QByteArray("[Option]\nNameOfKerno=unsigned char B\0mp001\n", 42)));
    struct Case {
        QStringList args;
        const char *epoch; // SOURCE_DATE_EPOCH, or none
        int status;
        QStringList message; // every part must be in it
    };
    const Case cases[] = {
        {{"--settings", counterless}, nullptr, 1, {counterless, "NameOfKerno", "'AAAA'"}},
        {{"--settings", nul}, nullptr, 1, {nul, "NameOfKerno", "U+0000"}},
        // The counter is not read without a heading: the name does no harm there.
        {{"--settings", counterless, "--notes", "none"}, nullptr, 0, {}},
        {{"--settings", dir.filePath("folder.INI")}, nullptr, 2, {"--settings", "is a folder"}},
        {{"--settings", dir.filePath("nowhere/KernoIII.INI")},
         nullptr,
         2,
         {"--settings", "does not exist"}},
        // A missing file in an existing folder gives the defaults.
        {{"--settings", dir.filePath("fresh.INI")}, nullptr, 0, {}},
        {{"--cell", "0x5"}, nullptr, 2, {"--cell", "'0'"}},
        {{"--cell", "5x0"}, nullptr, 2, {"--cell", "'0'"}},
        {{}, "abc", 1, {"SOURCE_DATE_EPOCH='abc'"}},
        {{}, "1e9", 1, {"SOURCE_DATE_EPOCH='1e9'"}},
        {{}, "-62135596801", 1, {"SOURCE_DATE_EPOCH='-62135596801'"}},
        {{}, "100000000000000000000", 1, {"SOURCE_DATE_EPOCH='100000000000000000000'"}},
        {{}, "-62135596800", 0, {}},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The inherited SOURCE_DATE_EPOCH is removed so that only the case's own value, if any,
        // reaches the run.
        environment.remove("SOURCE_DATE_EPOCH");
        if (c.epoch)
            environment.insert("SOURCE_DATE_EPOCH", c.epoch);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        QStringList args = QStringList{"make", "A"} + c.args;
        // Cases that do not name a settings file use the fixture's own, so the real user settings
        // are never touched.
        if (!c.args.contains("--settings"))
            args << "--settings" << settings;
        process.start(KERNO_PATH, args);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const QString what = args.join(' ') + (c.epoch ? QString(" epoch ") + c.epoch : QString());
        EXPECT_EQ(process.exitCode(), c.status) << what.toStdString() << ": " << err.toStdString();
        for (const QString &part : c.message)
            EXPECT_TRUE(err.contains(part)) << what.toStdString() << ": " << err.toStdString();
        // Stdout must be empty exactly when the run fails, so a refused run leaves no partial
        // document.
        EXPECT_EQ(process.readAllStandardOutput().isEmpty(), c.status != 0) << what.toStdString();
    }
}

// Under SOURCE_DATE_EPOCH the date line has one form in every locale, so the same
// epoch gives the same bytes.
TEST_F(KernoMake, SourceDateEpochGivesOneDateFormWhateverTheLocale) {
    QByteArray first;
    // LANG and LC_ALL are both set so that the locale really changes. Every locale's output must
    // equal the first one byte for byte.
    for (const char *locale : {"C", "de_DE.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SOURCE_DATE_EPOCH", "1000000000");
        environment.insert("LANG", locale);
        environment.insert("LC_ALL", locale);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(KERNO_PATH, {"make", "A", "--notes", "full", "--settings", settings});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray out = process.readAllStandardOutput();
        ASSERT_EQ(process.exitCode(), 0) << locale;
        // Epoch 1000000000 is printed as an ISO date and time in UTC.
        EXPECT_TRUE(out.contains(";  Font make date  : 2001-09-09 01:46:40 UTC\n"))
            << locale << ": " << out.toStdString();
        if (first.isEmpty())
            first = out;
        EXPECT_EQ(out, first) << locale;
    }
}

// Runs that save at the same time take turns: every run advances the counter once and
// no two documents get the same array name.
TEST_F(KernoMake, SavesAtTheSameTimeLoseNoCounterUpdate) {
    // The counter starts at Bmp001, so five saves must print Bmp002 to Bmp006 and leave Bmp006
    // stored.
    ASSERT_TRUE(WriteFileBytes(settings, "[Option]\nNameOfKerno=unsigned char code Bmp001\n"));
    constexpr int kRuns = 5;
    std::vector<std::unique_ptr<QProcess>> runs;
    // All five processes are started before any is awaited, so their saves overlap.
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(KERNO_PATH, {"make", "A", "--save", "--settings", settings});
    }
    QStringList names;
    for (auto &run : runs) {
        ASSERT_TRUE(run->waitForFinished(60000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
        names << QString::fromUtf8(run->readAllStandardOutput()).section('\n', 0, 0);
    }
    // Finishing order varies between runs, so the first lines are sorted before being compared.
    names.sort();
    QStringList expected;
    for (int i = 0; i < kRuns; ++i)
        expected
            << QStringLiteral("unsigned char code Bmp%1[]=").arg(i + 2, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(
        FileBytes(settings).contains(QStringLiteral("NameOfKerno=unsigned char code Bmp%1\n")
                                         .arg(kRuns + 1, 3, 10, QLatin1Char('0'))
                                         .toUtf8()));
}

TEST_F(KernoMake, HelpAndVersion) {
    // --help before any command lists the commands, while make --help documents make's own options
    // such as --cell.
    const KernoRun help = Run({"--help"}, false);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("make"));
    const KernoRun makeHelp = Run({"make", "--help"});
    EXPECT_EQ(makeHelp.exitCode, 0);
    EXPECT_TRUE(makeHelp.out.contains("--cell WxH"));
    const KernoRun version = Run({"--version"}, false);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("kerno 3."));
}

} // namespace
