// The library run: TXT and BIN files, stopping, refusals, a list that changes.
#include "batch_fixture.h"

#include "base/core_error.h"
#include "batch/char_list.h"
#include "batch/lib_fit.h"
#include "batch/lib_header.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <runeplot_font.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

constexpr int kRecordSize = 32; // 16 x 16, horizontal scan

LibRunHooks FixedList(const QString &list) {
    LibRunHooks hooks;
    hooks.list = [list] { return list; };
    return hooks;
}

LibRunResult RunLibrary(const LibRun &run, const LibRunHooks &hooks) {
    LanguageAll texts;
    WorkPicture picture;
    return MakeFontLib(run, hooks, picture, texts);
}

QByteArray Record(const QByteArray &library, int index) {
    return library.mid(index * kRecordSize, kRecordSize);
}

// Ink in row 0 and in column 0 of a 16 x 16 horizontal-scan record.
bool TouchesTopLeft(const QByteArray &record) {
    bool top = record[0] != 0 || record[1] != 0;
    bool left = false;
    for (int row = 0; row < 16; ++row)
        left = left || (uchar(record[2 * row]) & 0x80);
    return top && left;
}

TEST(MakeFontLib, BinLibraryOfThreeCharactersHoldsThreeEqualRecordsAndNothingElse) {
    QTemporaryDir dir;
    const LibRun run = SampleRun(LibFormat::Bin, dir);
    const LibRunResult result = RunLibrary(run, FixedList("ABC"));
    EXPECT_EQ(result.entriesDone, 3);
    EXPECT_FALSE(result.stopped);
    const QByteArray library = FileBytes(run.binPath);
    ASSERT_EQ(library.size(), 3 * kRecordSize);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(TouchesTopLeft(Record(library, i))) << "record " << i;
    EXPECT_NE(Record(library, 0), Record(library, 1));
    EXPECT_NE(Record(library, 1), Record(library, 2));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Font.dat"});
}

TEST(MakeFontLib, CountsTheGlyphsTheCellClipsAndGivesTheSameBytesOnEveryThreadCount) {
    QTemporaryDir dir;
    LibRun run = SampleRun(LibFormat::Bin, dir);
    QString list;
    for (char16_t c = 0x21; c < 0x17F; ++c)
        list += QChar(c);
    const int clipped = LibListFit::Measure(list, run.cell).ClippedBy(16, 16);
    EXPECT_GT(clipped, 0) << "the widest of DejaVu 15 px are wider than 16";
    EXPECT_LT(clipped, 5);
    QByteArray first;
    for (int threads : {1, 2, 3}) {
        run.threads = threads;
        EXPECT_EQ(RunLibrary(run, FixedList(list)).clipped, clipped) << threads << " threads";
        if (first.isEmpty())
            first = FileBytes(run.binPath);
        EXPECT_EQ(FileBytes(run.binPath), first) << threads << " threads";
    }
    run.cell.cellWidth = 8;
    run.cell.cellHeight = 8;
    EXPECT_EQ(RunLibrary(run, FixedList("AW.")).clipped, 2) << "A and W, not the dot";
}

TEST(MakeFontLib, TwoLinesGiveFourEntriesWithBlankLineBreaks) {
    QTemporaryDir dir;
    LibRun run = SampleRun(LibFormat::Bin, dir);
    EXPECT_EQ(RunLibrary(run, FixedList("A\r\nB")).entriesDone, 4);
    const QByteArray library = FileBytes(run.binPath);
    ASSERT_EQ(library.size(), 4 * kRecordSize);
    EXPECT_EQ(Record(library, 1), QByteArray(kRecordSize, 0));
    EXPECT_EQ(Record(library, 2), QByteArray(kRecordSize, 0));

    run.binPath = dir.filePath("AB.dat");
    RunLibrary(run, FixedList("AB"));
    const QByteArray ab = FileBytes(run.binPath);
    EXPECT_EQ(Record(library, 0), Record(ab, 0));
    EXPECT_EQ(Record(library, 3), Record(ab, 1));
}

TEST(MakeFontLib, StopAfterTheSecondEntryKeepsExactlyTwo) {
    for (LibFormat format : {LibFormat::Bin, LibFormat::Txt}) {
        QTemporaryDir dir;
        const LibRun run = SampleRun(format, dir);
        std::atomic<bool> stop{false};
        LibRunHooks hooks = FixedList("ABCDEFGH");
        hooks.stopMake = &stop;
        hooks.progress = [&](int done, int total) {
            EXPECT_EQ(total, 8);
            if (done == 2)
                stop = true;
        };
        const LibRunResult result = RunLibrary(run, hooks);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.entriesDone, 2);
        if (format == LibFormat::Bin) {
            EXPECT_EQ(FileBytes(run.binPath).size(), 2 * kRecordSize);
        } else {
            const QString text = QString::fromUtf8(FileBytes(run.fontFileName));
            EXPECT_EQ(text.count("V3.92"), 1);
            EXPECT_TRUE(text.contains("\r\n/* A */\r\n") && text.contains("\r\n/* B */\r\n"));
            EXPECT_FALSE(text.contains("/* C */"));
        }
    }
}

TEST(MakeFontLib, TxtKeepsTheFileByteForByteAndAppendsHeaderThenBlocks) {
    QTemporaryDir dir;
    const LibRun run = SampleRun(LibFormat::Txt, dir);
    // Not UTF-8 and no final line break: kept exactly, CR LF before the header.
    const QByteArray before("int old;\r\n\xB0\xA1 gb2312 bytes");
    ASSERT_TRUE(WriteFileBytes(run.fontFileName, before));
    const LibRunResult result = RunLibrary(run, FixedList("AB"));
    const QByteArray after = FileBytes(run.fontFileName);
    ASSERT_TRUE(after.startsWith(before));
    const QStringList lines = QString::fromUtf8(after.mid(before.size() + 2)).split("\r\n");
    ASSERT_GT(lines.size(), 12);
    EXPECT_TRUE(after.mid(before.size(), 4) == "\r\n/*") << after.mid(before.size(), 8).data();
    EXPECT_EQ(lines[0], "/*" + QString(56, '-'));
    EXPECT_EQ(lines[8], QString(56, '-') + "*/");
    EXPECT_EQ(lines[9], "/* A */");
    // Each character is a new source: the array name advances once per block.
    EXPECT_EQ(lines[10], "unsigned char code Bmp002[]=");
    const int second = int(lines.indexOf("/* B */"));
    ASSERT_GT(second, 10);
    EXPECT_EQ(lines[second + 1], "unsigned char code Bmp003[]=");
    EXPECT_EQ(lines.last(), QString()); // every line ends with CR LF
    EXPECT_EQ(result.state.NameOfKerno, "unsigned char code Bmp003");
    EXPECT_EQ(result.lastDocument, lines.mid(second + 1, lines.size() - second - 2));
}

// A cell wider than the W&H record's byte field: every document says so, the run once.
TEST(MakeFontLib, TxtRunReportsAShortenedWidthOnceAndAFittingCellNothing) {
    QTemporaryDir dir;
    LibRun run = SampleRun(LibFormat::Txt, dir);
    run.settings.CheckWidth = true;
    EXPECT_TRUE(RunLibrary(run, FixedList("AB")).warnings.isEmpty());
    run.cell.cellWidth = 300;
    const LibRunResult wide = RunLibrary(run, FixedList("AB"));
    ASSERT_EQ(wide.warnings.size(), 1) << wide.warnings.join('|').toStdString();
    EXPECT_TRUE(wide.warnings[0].startsWith("the W&H line holds the width 300 as 0x2C"))
        << wide.warnings[0].toStdString();
}

TEST(MakeFontLib, RefusedRunsWriteNothing) {
    QTemporaryDir dir;
    const QString goodLibrary = dir.filePath("Font.dat");
    ASSERT_TRUE(WriteFileBytes(goodLibrary, "good"));
    const struct {
        LibFormat format;
        int kernoFormat;
        QString list;
        bool exportFile;
        LibRunRefusal refusal;
    } cases[] = {
        {LibFormat::Bin, 4, "AB", true, LibRunRefusal::BinNeedsMonochrome},
        {LibFormat::Bin, 5, "AB", true, LibRunRefusal::BinNeedsMonochrome},
        {LibFormat::Bin, 6, "AB", true, LibRunRefusal::BinNeedsMonochrome},
        {LibFormat::Bin, 0, "", true, LibRunRefusal::EmptyList},
        {LibFormat::Txt, 0, "", true, LibRunRefusal::EmptyList},
        {LibFormat::Txt, 0, "AB", false, LibRunRefusal::NoExportFile},
    };
    for (const auto &c : cases) {
        LibRun run = SampleRun(c.format, dir);
        run.settings.KernoFormat = c.kernoFormat;
        if (!c.exportFile)
            run.fontFileName.clear();
        const LibRunResult result = RunLibrary(run, FixedList(c.list));
        EXPECT_EQ(result.refusal, c.refusal) << c.kernoFormat << c.list.toStdString();
        EXPECT_EQ(result.entriesDone, 0);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Font.dat"});
        EXPECT_EQ(FileBytes(goodLibrary), QByteArray("good"));
    }
}

TEST(MakeFontLib, FollowsTheListAsItIsAtEachEntry) {
    QTemporaryDir dir;
    LibRun run = SampleRun(LibFormat::Bin, dir);
    QString list = "ABCDE";
    LibRunHooks hooks;
    hooks.list = [&] { return list; };
    hooks.progress = [&](int done, int) {
        if (done == 1)
            list = "AXCDE"; // entry 2 edited during the run
        if (done == 3)
            list = "AXC"; // shortened: the run ends without error
    };
    EXPECT_EQ(RunLibrary(run, hooks).entriesDone, 3);
    const QByteArray library = FileBytes(run.binPath);

    run.binPath = dir.filePath("AXC.dat");
    RunLibrary(run, FixedList("AXC"));
    EXPECT_EQ(library, FileBytes(run.binPath));
}

// A TXT run that cannot write its first entry reports it and writes nothing at all:
// no header without a block. A stopped run's file ends with a whole block.
TEST(MakeFontLib, TxtRunWritesTheHeaderOnlyWithItsFirstBlock) {
    QTemporaryDir dir;
    LibRun run = SampleRun(LibFormat::Txt, dir);
    run.fontFileName = dir.filePath("a-folder");
    ASSERT_TRUE(QDir(dir.path()).mkdir("a-folder"));
    EXPECT_THROW(RunLibrary(run, FixedList("AB")), CoreError);
    EXPECT_TRUE(QDir(run.fontFileName).isEmpty());

    run = SampleRun(LibFormat::Txt, dir);
    std::atomic<bool> stop{false};
    LibRunHooks hooks = FixedList("ABCDEF");
    hooks.stopMake = &stop;
    hooks.progress = [&stop](int done, int) { stop = done == 2; };
    EXPECT_EQ(RunLibrary(run, hooks).entriesDone, 2);
    const QByteArray text = FileBytes(run.fontFileName);
    EXPECT_EQ(text.count("/* A */"), 1);
    EXPECT_EQ(text.count("/* B */"), 1);
    EXPECT_EQ(text.count("/* C */"), 0);
    EXPECT_TRUE(text.endsWith("};\r\n"));
}

TEST(MakeFontLib, ALibraryThatCannotBeCreatedIsAnErrorThatChangesNothing) {
    QTemporaryDir dir;
    LibRun run = SampleRun(LibFormat::Bin, dir);
    run.binPath = dir.filePath("not-a-folder/Font.dat");
    ASSERT_TRUE(WriteFileBytes(dir.filePath("not-a-folder"), QByteArray()));
    EXPECT_THROW(RunLibrary(run, FixedList("AB")), CoreError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"not-a-folder"});
}

TEST(MakeFontLib, CompressedRecordsDecodeOnTheTargetToTheUncompressedOnes) {
    QTemporaryDir dir;
    LibRun run = SampleRun(LibFormat::Bin, dir);
    const QString list = "A .W\r\n#";
    for (int format = 0; format < 4; ++format) {
        run.settings.KernoFormat = format;
        run.settings.KernoCompress = false;
        run.binPath = dir.filePath("plain.dat");
        RunLibrary(run, FixedList(list));
        const QByteArray plain = FileBytes(run.binPath);
        run.settings.KernoCompress = true;
        run.binPath = dir.filePath("packed.dat");
        RunLibrary(run, FixedList(list));
        const QByteArray packed = FileBytes(run.binPath);
        ASSERT_LT(packed.size(), plain.size());
        const auto *bytes = reinterpret_cast<const uint8_t *>(packed.constData());
        for (int i = 0; i < list.size(); ++i) {
            size_t offset = 0, length = 0;
            ASSERT_EQ(runeplot_font_compressed_record(bytes, size_t(packed.size()), kRecordSize,
                                                      size_t(i), &offset, &length),
                      RUNEPLOT_FONT_OK);
            uint8_t record[kRecordSize];
            ASSERT_EQ(runeplot_font_decode(bytes + offset, length, record, kRecordSize),
                      kRecordSize);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(record), kRecordSize),
                      Record(plain, i))
                << "format " << format << " record " << i;
        }
    }
}

// A stopped run's header describes the file beside it: compiled into a program that
// reads the library, its count, last character and every lookup stop at the last
// record written, and no offset points past the file's end.
TEST(LibHeaderSink, AStoppedRunsHeaderFindsOnlyTheRecordsInTheFile) {
    const QString gb2312 = LoadGb2312List();
    const struct {
        const char *name;
        QString list;
        bool compress;
        int stopAt;
        const char *lookupLast; // C: the record of the last entry written
        const char *lookupNext; // C: a lookup of an entry after the stop, -1
    } cases[] = {
        {"GB2312", gb2312, false, 100, "lib_record_gb2312(0xA2u, 0xA6u)",
         "lib_record_gb2312(0xD6u, 0xD0u)"},
        {"GB2312 compressed", gb2312, true, 100, "lib_record_gb2312(0xA2u, 0xA6u)",
         "lib_record_gb2312(0xA2u, 0xA7u)"},
        {"a list", QString::fromUtf8("AB中CD"), false, 3, "lib_record(0x4E2Du)",
         "lib_record(0x43u)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        LibRun run = SampleRun(LibFormat::Bin, dir);
        run.settings.KernoCompress = c.compress;
        LibHeaderSink header(dir.filePath("lib.h"), run, c.list);
        std::atomic<bool> stop{false};
        LibRunHooks hooks = FixedList(c.list);
        hooks.stopMake = &stop;
        hooks.progress = [&](int done, int) { stop = done == c.stopAt; };
        LanguageAll texts;
        WorkPicture picture;
        const LibRunResult result = MakeFontLib(run, hooks, picture, texts, {&header});
        ASSERT_TRUE(result.stopped);
        ASSERT_EQ(result.entriesDone, c.stopAt);

        const QString program =
            QStringLiteral(
                "#include <stdio.h>\n#include \"lib.h\"\n"
                "int main(int argc, char **argv) {\n"
                "    FILE *f; long size, r;\n"
                "    if (argc < 2 || !(f = fopen(argv[1], \"rb\"))) return 2;\n"
                "    if (fseek(f, 0, SEEK_END) != 0 || (size = ftell(f)) < 0) return 2;\n"
                "    if (size != (long)LIB_FILE_SIZE || LIB_RECORD_COUNT != %1u) return 3;\n"
                "    if (LIB_LAST_CHAR != 0x%2u) return 4;\n"
                "    if ((r = %3) != %1 - 1) return 5;\n"
                "    if (%4 != -1) return 6;\n"
                "    if (lib_record_offset(r) + lib_record_length(r) != (uint32_t)size) return 7;\n"
                "    if (lib_record_offset(%1) != 0xFFFFFFFFu || lib_record_length(%1) != 0u ||\n"
                "        lib_record_offset(-1) != 0xFFFFFFFFu) return 8;\n"
                "    return fclose(f) == 0 ? 0 : 2;\n}\n")
                .arg(c.stopAt)
                .arg(QString::number(c.list.at(c.stopAt - 1).unicode(), 16))
                .arg(QLatin1String(c.lookupLast), QLatin1String(c.lookupNext));
        ASSERT_TRUE(WriteFileBytes(dir.filePath("check.c"), program.toUtf8()));
        QProcess cc;
        cc.setWorkingDirectory(dir.path());
        cc.setProcessChannelMode(QProcess::MergedChannels);
        cc.start("cc", {"-std=c99", "-pedantic", "-Wall", "-Wextra", "-Werror", "-o", "check",
                        "check.c"});
        ASSERT_TRUE(cc.waitForFinished(60000));
        ASSERT_EQ(cc.exitCode(), 0) << cc.readAll().toStdString();
        QProcess check;
        check.start(dir.filePath("check"), {run.binPath});
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0);
        EXPECT_TRUE(FileBytes(dir.filePath("lib.h"))
                        .contains(QStringLiteral("the first %1 of the list's %2 entries")
                                      .arg(c.stopAt)
                                      .arg(c.list.size())
                                      .toUtf8()));
    }
}

} // namespace
