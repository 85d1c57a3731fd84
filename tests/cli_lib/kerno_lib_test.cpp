// `kerno lib` end to end: the real binary, run as a firmware build would run it.
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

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

Outcome Kerno(const QStringList &args) {
    QProcess process;
    process.start(KERNO_PATH, QStringList{"lib"} + args);
    process.waitForFinished(600000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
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
    };
    for (const auto &c : cases) {
        const Outcome out = Kerno(Common(dir) + c.args);
        EXPECT_EQ(out.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(out.err.startsWith("kerno: ") && out.err.contains(c.mentions))
            << out.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(bin));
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
    process.start(KERNO_PATH,
                  QStringList{"lib", "--gb2312", "--bin", bin, "--cell", "16x16"} + Common(dir));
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
        QRegularExpression("stopped after (\\d+) of 8178 entries").match(err);
    ASSERT_TRUE(match.hasMatch()) << err.toStdString();
    const int done = match.captured(1).toInt();
    EXPECT_GT(done, 0);
    EXPECT_EQ(FileBytes(bin).size(), done * kRecord16x16);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"gb2312.dat"});
}

} // namespace
