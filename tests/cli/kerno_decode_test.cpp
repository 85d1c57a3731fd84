#include "kerno_run.h"

namespace {

using KernoDecode = KernoTest;

// The picture's ink as '#' and '.', as kerno decode draws it.
QStringList Drawn(const QString &path) {
    const QImage image(path);
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x)
            row += qGray(image.pixel(x, y)) < 128 ? '#' : '.';
        rows << row;
    }
    return rows;
}

TEST_F(KernoDecode, MadeDocumentsDecodeToTheirPicture) {
    const QString bmp = Bmp("g.bmp", 10, 9, {{0, 0}, {1, 1}, {9, 8}, {3, 5}});
    const QStringList want = Drawn(bmp);
    const char *const shapes[][3] = {{"hmono", "--notes", "short"},
                                     {"vmono-lsb", "--compress", "--asm"},
                                     {"hmono-lsb", "--notes", "none"},
                                     {"vmono", "--no-wh", "--compress"}};
    for (const auto &shape : shapes) {
        const QString doc = dir.filePath("g.txt");
        ASSERT_EQ(
            Run({"make", "--picture", bmp, "--format", shape[0], shape[1], shape[2], "-o", doc})
                .exitCode,
            0);
        const KernoRun run = Run({"decode", doc, "--format", shape[0], shape[1], shape[2]});
        ASSERT_EQ(run.exitCode, 0) << shape[0] << run.err.toStdString();
        EXPECT_EQ(run.lines().mid(1), want) << shape[0] << shape[1];
        EXPECT_TRUE(run.lines()[0].startsWith(QStringLiteral("10 x 9 pixels, %1").arg(shape[0])));
    }
    // To a picture file: the same pixels.
    const QString doc = dir.filePath("n.txt");
    ASSERT_EQ(Run({"make", "--picture", bmp, "--format", "nes4", "-o", doc}).exitCode, 0);
    for (const char *name : {"out.png", "out.bmp", "out.pbm"}) {
        const KernoRun run = Run({"decode", doc, "--format", "nes4", "-o", dir.filePath(name)});
        ASSERT_EQ(run.exitCode, 0) << name << run.err.toStdString();
        EXPECT_EQ(Drawn(dir.filePath(name)), want) << name;
    }
}

TEST_F(KernoDecode, LibraryBlocksAndBinRecords) {
    ASSERT_EQ(Run({"lib", "--chars", "ILT", "--txt", "lib.c", "--cell", "8x12", "--format", "2",
                   "--verify"})
                  .exitCode,
              0);
    const KernoRun byChar = Run({"decode", "lib.c", "--char", "L", "--format", "2"});
    const KernoRun byEntry = Run({"decode", "lib.c", "--entry", "2", "--format", "2"});
    ASSERT_EQ(byChar.exitCode, 0) << byChar.err.toStdString();
    EXPECT_EQ(byChar.out, byEntry.out);
    EXPECT_EQ(byChar.lines()[0], "8 x 12 pixels, vmono, 16 bytes");
    const KernoRun ambiguous = Run({"decode", "lib.c", "--format", "2"});
    EXPECT_EQ(ambiguous.exitCode, 1);
    EXPECT_TRUE(ambiguous.err.contains("3 blocks")) << ambiguous.err.toStdString();

    const KernoRun lib = Run({"lib", "--chars", "ILT", "--bin", "lib.bin", "--cell", "8x12",
                              "--format", "2", "--compress", "--verify"});
    ASSERT_EQ(lib.exitCode, 0) << lib.err.toStdString();
    EXPECT_TRUE(lib.err.contains("kerno: lib: verified: ")) << lib.err.toStdString();
    const KernoRun record = Run({"decode", "--raw", "lib.bin", "--record", "1", "--cell", "8x12",
                                 "--format", "2", "--compress"});
    ASSERT_EQ(record.exitCode, 0) << record.err.toStdString();
    EXPECT_EQ(record.lines().mid(1), byChar.lines().mid(1));
    EXPECT_EQ(Run({"decode", "--raw", "lib.bin", "--record", "3", "--cell", "8x12", "--format", "2",
                   "--compress"})
                  .exitCode,
              1);
    EXPECT_EQ(Run({"decode", "lib.bin", "--gb2312", "B0A1"}).exitCode, 2); // needs --raw
}

TEST_F(KernoDecode, MalformedInputFailsSayingWhereAndWritesNothing) {
    const QString bad = dir.filePath("bad.txt");
    ASSERT_TRUE(WriteFileBytes(bad, "0x3C,0x42,\r\n0x81\r\n"));
    const QString out = dir.filePath("bad.png");
    KernoRun run = Run({"decode", bad, "--cell", "8x4", "--no-wh", "-o", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kerno: decode: too few bytes: 3, where 8 x 4 pixels in horizontal scan "
                       "need 4 (the data ends on line 2)\n");
    EXPECT_FALSE(QFile::exists(out));

    // What the message quotes reaches the terminal whole and escaped; a size line of
    // zeros is no picture.
    const struct {
        QByteArray text;
        const char *message;
    } cases[] = {
        {QByteArray("0x3C,3\0C\n", 9), "kerno: decode: line 1: '3\\x00C' is not a hex value\n"},
        {QByteArray("0x00,0x00,0x00, //Width pixels\n"),
         "kerno: decode: the data gives 0 x 0 pixels: a side of 0 pixels holds no glyph\n"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteFileBytes(bad, c.text));
        run = Run({"decode", bad, "-o", out});
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(KernoDecode, MatchNamesTheFormatOrTheClosest) {
    const QString bmp = Bmp("g.bmp", 8, 8, {{0, 0}, {1, 0}, {7, 7}, {2, 5}});
    const QString bytes = dir.filePath("want.txt");
    ASSERT_EQ(Run({"make", "--picture", bmp, "--format", "vmono-lsb", "--notes", "none",
                   "--no-autoname", "--no-wh", "-o", bytes})
                  .exitCode,
              0);
    KernoRun run = Run({"match", "--bytes", bytes, "--picture", bmp});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines(), QStringList{"--format vmono-lsb --no-wh"});

    const QString typo = dir.filePath("typo.txt");
    // vmono-lsb with one bit wrong
    ASSERT_TRUE(WriteFileBytes(typo, "$01 $01 $20 $00 $00 $00 $00 $81\n"));
    run = Run({"match", "--bytes", typo, "--picture", bmp});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_GE(run.lines().size(), 2);
    EXPECT_EQ(run.lines()[1], "  --format vmono-lsb --no-wh  (1 bit differs)");
}

TEST_F(KernoDecode, MakeVerifyPrintsTheCrc) {
    const KernoRun run = Run({"make", "A", "--verify", "--format", "gba", "--compress"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.startsWith("kerno: make: verified: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("CRC-32 "));
}

} // namespace
