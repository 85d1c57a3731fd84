/*
 * Runs the kerno command through the KernoTest fixture and checks its exit code, standard output
 * and error text. Most tests first make data with kerno make or kerno lib, or pack it by hand with
 * the packed_levels helpers. They then read it back with kerno decode or kerno match and compare
 * the pixels drawn with the source picture. Exit code 0 is success, 1 a failed run and 2 a usage
 * error throughout. Drawn turns a picture file into the same '#'/'.' rows that decode prints, so
 * terminal output and file output can be compared with one list.
 */
#include "kerno_run.h"

#include "support/packed_levels.h"

namespace {

using KernoDecode = KernoTest;

// The picture's ink as '#' and '.', as kerno decode draws it.
QStringList Drawn(const QString &path) {
    // Any format QImage reads; a missing or unreadable file gives a null image of height 0, so the
    // list comes back empty.
    const QImage image(path);
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        // Threshold at mid grey: a grey of 127 or less counts as ink.
        for (int x = 0; x < image.width(); ++x)
            row += qGray(image.pixel(x, y)) < 128 ? '#' : '.';
        rows << row;
    }
    return rows;
}

TEST_F(KernoDecode, MadeDocumentsDecodeToTheirPicture) {
    const QString bmp = Bmp("g.bmp", 10, 9, {{0, 0}, {1, 1}, {9, 8}, {3, 5}});
    // Taken from the BMP rather than typed, so the expected rows follow whatever Bmp draws.
    const QStringList want = Drawn(bmp);
    // Each row is a format and two more options, passed alike to make and decode, so decode is
    // told the same layout the document was made with.
    const char *const shapes[][3] = {{"hmono", "--notes", "short"},
                                     {"vmono-lsb", "--compress", "--asm"},
                                     {"hmono-lsb", "--notes", "none"},
                                     {"vmono", "--no-wh", "--compress"}};
    for (const auto &shape : shapes) {
        // Every shape writes over the same document; the ASSERT on make's exit code keeps a stale
        // file from being decoded.
        const QString doc = dir.filePath("g.txt");
        ASSERT_EQ(
            Run({"make", "--picture", bmp, "--format", shape[0], shape[1], shape[2], "-o", doc})
                .exitCode,
            0);
        const KernoRun run = Run({"decode", doc, "--format", shape[0], shape[1], shape[2]});
        ASSERT_EQ(run.exitCode, 0) << shape[0] << run.err.toStdString();
        // The first output line is the size summary and the rest are the picture rows.
        EXPECT_EQ(run.lines().mid(1), want) << shape[0] << shape[1];
        // For example "10 x 9 pixels, hmono", then whatever else the summary adds.
        EXPECT_TRUE(run.lines()[0].startsWith(QStringLiteral("10 x 9 pixels, %1").arg(shape[0])));
    }
    // To a picture file: the same pixels.
    const QString doc = dir.filePath("n.txt");
    // One nes4 document is decoded to three picture formats, and each file is read back through
    // Drawn.
    ASSERT_EQ(Run({"make", "--picture", bmp, "--format", "nes4", "-o", doc}).exitCode, 0);
    for (const char *name : {"out.png", "out.bmp", "out.pbm"}) {
        const KernoRun run = Run({"decode", doc, "--format", "nes4", "-o", dir.filePath(name)});
        ASSERT_EQ(run.exitCode, 0) << name << run.err.toStdString();
        EXPECT_EQ(Drawn(dir.filePath(name)), want) << name;
    }
}

TEST_F(KernoDecode, LibraryBlocksAndBinRecords) {
    // Writes three blocks into lib.c, in the order I, L, T.
    ASSERT_EQ(Run({"lib", "--chars", "ILT", "--txt", "lib.c", "--cell", "8x12", "--format", "2",
                   "--verify"})
                  .exitCode,
              0);
    const KernoRun byChar = Run({"decode", "lib.c", "--char", "L", "--format", "2"});
    // Entry 2 names L, the second of "ILT", so entries count from 1 and both runs must print the
    // same text.
    const KernoRun byEntry = Run({"decode", "lib.c", "--entry", "2", "--format", "2"});
    ASSERT_EQ(byChar.exitCode, 0) << byChar.err.toStdString();
    EXPECT_EQ(byChar.out, byEntry.out);
    // 12 rows take 2 bytes a column in a vertical scan, and 8 columns times 2 bytes make the 16
    // bytes.
    EXPECT_EQ(byChar.lines()[0], "8 x 12 pixels, vmono, 16 bytes");
    // Without --char or --entry a file of several blocks is refused, and the message gives their
    // count.
    const KernoRun ambiguous = Run({"decode", "lib.c", "--format", "2"});
    EXPECT_EQ(ambiguous.exitCode, 1);
    EXPECT_TRUE(ambiguous.err.contains("3 blocks")) << ambiguous.err.toStdString();

    const KernoRun lib = Run({"lib", "--chars", "ILT", "--bin", "lib.bin", "--cell", "8x12",
                              "--format", "2", "--compress", "--verify"});
    ASSERT_EQ(lib.exitCode, 0) << lib.err.toStdString();
    EXPECT_TRUE(lib.err.contains("kerno: lib: verified: ")) << lib.err.toStdString();
    // Record 1 of the BIN file matches L, the second character, so records count from 0 here.
    const KernoRun record = Run({"decode", "--raw", "lib.bin", "--record", "1", "--cell", "8x12",
                                 "--format", "2", "--compress"});
    ASSERT_EQ(record.exitCode, 0) << record.err.toStdString();
    EXPECT_EQ(record.lines().mid(1), byChar.lines().mid(1));
    // Record 3 lies past the last of the three records (0 to 2), which is a run failure with exit
    // 1.
    EXPECT_EQ(Run({"decode", "--raw", "lib.bin", "--record", "3", "--cell", "8x12", "--format", "2",
                   "--compress"})
                  .exitCode,
              1);
    EXPECT_EQ(Run({"decode", "lib.bin", "--gb2312", "B0A1"}).exitCode, 2); // needs --raw
}

TEST_F(KernoDecode, MalformedInputFailsSayingWhereAndWritesNothing) {
    const QString bad = dir.filePath("bad.txt");
    // Three bytes over two CRLF lines, one short of what the cell needs.
    ASSERT_TRUE(WriteFileBytes(bad, "0x3C,0x42,\r\n0x81\r\n"));
    const QString out = dir.filePath("bad.png");
    // An 8-pixel row in horizontal scan fills 1 byte, so an 8 x 4 cell needs 4 bytes.
    KernoRun run = Run({"decode", bad, "--cell", "8x4", "--no-wh", "-o", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kerno: decode: too few bytes: 3, where 8 x 4 pixels in horizontal scan "
                       "need 4 (the data ends on line 2)\n");
    // The failed run must not leave a partial picture at the -o path.
    EXPECT_FALSE(QFile::exists(out));

    // What the message quotes reaches the terminal whole and escaped; a size line of
    // zeros is no picture.
    const struct {
        // The explicit length of 9 keeps the NUL byte inside the first text's line; the message
        // shows it as \x00.
        QByteArray text;
        const char *message;
    } cases[] = {
        {QByteArray("0x3C,3\0C\n", 9), "kerno: decode: line 1: '3\\x00C' is not a hex value\n"},
        {QByteArray("0x00,0x00,0x00, //Width pixels\n"),
         "kerno: decode: the data gives 0 x 0 pixels: a side of 0 pixels holds no glyph\n"},
    };
    // No --cell here, so decode takes the size from the data; the zero size line is refused before
    // any picture is written.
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
    // Writes the bytes that match will be given, in a known format and options, with --notes none
    // and --no-autoname so the file holds the data alone.
    ASSERT_EQ(Run({"make", "--picture", bmp, "--format", "vmono-lsb", "--notes", "none",
                   "--no-autoname", "--no-wh", "-o", bytes})
                  .exitCode,
              0);
    // An exact match prints, on one line, the options that reproduce the bytes, with exit 0.
    KernoRun run = Run({"match", "--bytes", bytes, "--picture", bmp});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines(), QStringList{"--format vmono-lsb --no-wh"});

    const QString typo = dir.filePath("typo.txt");
    // vmono-lsb with one bit wrong
    ASSERT_TRUE(WriteFileBytes(typo, "$01 $01 $20 $00 $00 $00 $00 $81\n"));
    run = Run({"match", "--bytes", typo, "--picture", bmp});
    // With no exact match the exit code is 1, and the second line names the closest candidate with
    // the count of bits that differ.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_GE(run.lines().size(), 2);
    EXPECT_EQ(run.lines()[1], "  --format vmono-lsb --no-wh  (1 bit differs)");
}

TEST_F(KernoDecode, MakeVerifyPrintsTheCrc) {
    // --verify reads back what make wrote, here a compressed gba glyph, and reports its CRC-32 on
    // standard error rather than standard output.
    const KernoRun run = Run({"make", "A", "--verify", "--format", "gba", "--compress"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.startsWith("kerno: make: verified: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("CRC-32 "));
}

QByteArray Bytes(const std::vector<uint8_t> &bytes) {
    // Wraps the vector's bytes for WriteFileBytes, which takes a QByteArray.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

QString Hex(const std::vector<uint8_t> &bytes) {
    QStringList values;
    // Each byte as two lower-case hex digits, e.g. 10 gives 0x0a; the list ends with one newline,
    // the text form that decode and match read.
    for (uint8_t b : bytes)
        values << QStringLiteral("0x%1").arg(b, 2, 16, QLatin1Char('0'));
    return values.join(u',') + u'\n';
}

// A 5 x 2 glyph at 4 bits a pixel, packed by hand in both orders: drawn with the ramp
// and written as greys, level l as 255 - 17 l.
TEST_F(KernoDecode, GreyRecordsToTheTerminalAndToPictures) {
    const std::vector<uint8_t> levels = PatternLevels(5, 2, 4); // 0 7 14 5 12 / 3 15 11 7 3
    for (const char *format : {"hmono", "hmono-lsb"}) {
        SCOPED_TRACE(format);
        // The bool picks the bit order within a byte: true for hmono-lsb.
        const std::vector<uint8_t> record =
            PackLevelsByHand(levels, 5, 2, 4, QByteArray(format) == "hmono-lsb");
        ASSERT_TRUE(WriteFileBytes(dir.filePath("rec.bin"), Bytes(record)));
        // 5 pixels at 4 bits are 20 bits, or 3 bytes a row, so two rows make the 6 bytes the
        // summary reports.
        const QStringList common = {"decode", "--raw", "rec.bin",  "--cell", "5x2",
                                    "--bpp",  "4",     "--format", format};
        const KernoRun run = Run(common);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // One ramp character per level; the two rows are the levels listed by the comment on
        // levels.
        EXPECT_EQ(
            run.lines(),
            (QStringList{QStringLiteral("5 x 2 pixels, %1, 4 bits a pixel, 6 bytes").arg(format),
                         ".+@=%", "-#%+-"}));
        for (const char *name : {"g.png", "g.bmp"}) {
            ASSERT_EQ(Run(common + QStringList{"-o", name}).exitCode, 0) << name;
            const QImage image(dir.filePath(name));
            ASSERT_EQ(image.size(), QSize(5, 2)) << name;
            // Level 0 is white (255) and level 15 black (0); e.g. level 7 is 255 - 119 = 136.
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(qGray(image.pixel(i % 5, i / 5)), 255 - 17 * levels[size_t(i)])
                    << name << " pixel " << i;
        }
    }
}

TEST_F(KernoDecode, DepthsTheFormatOrFileCannotHoldAreUsageErrors) {
    // Eight zero bytes: the content never matters, as each case fails on its options first.
    ASSERT_TRUE(WriteFileBytes(dir.filePath("rec.bin"), QByteArray(8, '\0')));
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"--bpp", "3"},
         "kerno: --bpp: 3 bits a pixel are for LVGL fonts (kerno lib --lvgl, --lvgl-bin); "
         "records, documents and pictures take 1, 2, 4 or 8\n"},
        {{"--bpp", "two"}, "kerno: --bpp: 'two' is not one of 1, 2, 3, 4, 8 (bits a pixel)\n"},
        {{"--bpp", "2", "--format", "vmono"},
         "kerno: --bpp: vertical scans hold 1 bit a pixel: vmono takes --bpp 1 only (grey "
         "levels: hmono or hmono-lsb)\n"},
        {{"--format", "vmono-lsb", "--bpp", "4"},
         "kerno: --bpp: vertical scans hold 1 bit a pixel: vmono-lsb takes --bpp 1 only (grey "
         "levels: hmono or hmono-lsb)\n"},
        {{"--bpp", "8", "--format", "gba"},
         "kerno: --bpp: the gba format has colours of its own, not grey levels: it takes --bpp 1 "
         "only (grey levels: hmono or hmono-lsb)\n"},
        {{"--bpp", "4", "-o", "g.pbm"},
         "kerno: -o: 'g.pbm': a .pbm holds black and white only; write grey levels to .png or "
         ".bmp\n"},
    };
    for (const auto &c : cases) {
        // Every case is the same decode of a 4x4 record, with only the depth, the format or the
        // output changed.
        const KernoRun run =
            Run(QStringList{"decode", "--raw", "rec.bin", "--cell", "4x4"} + c.args);
        // Exit 2 and nothing on standard output: these usage errors stop before any decoding.
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, QString());
    }
    // The .pbm case is refused before it creates its file.
    EXPECT_FALSE(QFile::exists(dir.filePath("g.pbm")));
}

// The settings' depth is the horizontal formats' one: a vertical format read with the
// same settings is 1 bit, and --bpp 1 reads a horizontal one as 1 bit again.
TEST_F(KernoDecode, TheSettingsDepthServesTheHorizontalFormatsOnly) {
    // Sets a depth of 4 in the settings file the fixture gives every run.
    ASSERT_TRUE(WriteFileBytes(settings, "[Option]\nKernoBpp=4\n"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("rec.bin"), QByteArray("\xF0\x0F", 2)));
    const QStringList common = {"decode", "--raw", "rec.bin"};
    // 2 pixels at 4 bits fill 1 byte a row: 0xF0 gives levels 15 then 0, drawn "#.", and 0x0F
    // gives ".#".
    EXPECT_EQ(Run(common + QStringList{"--cell", "2x2"}).lines(),
              (QStringList{"2 x 2 pixels, hmono, 4 bits a pixel, 2 bytes", "#.", ".#"}));
    // vmono does not take the settings' depth: the summary names no bits a pixel, as for any 1-bit
    // record.
    EXPECT_EQ(Run(common + QStringList{"--cell", "2x8", "--format", "vmono"}).lines().value(0),
              "2 x 8 pixels, vmono, 2 bytes");
    // At --bpp 1 each byte holds a whole 8-pixel row, so 0xF0 draws four inks and then four
    // blanks.
    EXPECT_EQ(Run(common + QStringList{"--cell", "8x2", "--bpp", "1"}).lines(),
              (QStringList{"8 x 2 pixels, hmono, 2 bytes", "####....", "....####"}));
}

// Grey bytes packed by hand from a grey picture: match names the depth.
TEST_F(KernoDecode, MatchFindsTheDepthOfGreyBytes) {
    // Each level l is drawn as grey 255 - 17 l, the same scale decode writes, so match can get the
    // levels back from the picture.
    QImage image(7, 5, QImage::Format_RGB32);
    const std::vector<uint8_t> levels = PatternLevels(7, 5, 4);
    for (int i = 0; i < 35; ++i) {
        const int grey = 255 - 17 * levels[size_t(i)];
        image.setPixel(i % 7, i / 7, qRgb(grey, grey, grey));
    }
    ASSERT_TRUE(image.save(dir.filePath("grey.png")));
    std::vector<uint8_t> bytes = {7, 5, 4}; // the W&H record: 4 bytes a row
    // Packed MSB first (false), the hmono layout that match must name.
    const std::vector<uint8_t> record = PackLevelsByHand(levels, 7, 5, 4, false, 0);
    bytes.insert(bytes.end(), record.begin(), record.end());
    ASSERT_TRUE(WriteFileBytes(dir.filePath("want.txt"), Hex(bytes).toUtf8()));
    const KernoRun run = Run({"match", "--bytes", "want.txt", "--picture", "grey.png"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The bytes start with their width and height record, so the answer carries --bpp 4 and no
    // --no-wh.
    EXPECT_EQ(run.lines(), QStringList{"--format hmono --bpp 4"});
}

} // namespace

namespace {

using KernoFontFiles = KernoTest;

// One font file kind kerno lib can write: the lib option, the file name, the --as kind that names
// it to decode, and the start of decode's first line for it.
struct FontFileOutput {
    const char *option;
    const char *file;
    const char *kind; // for --as
    const char *summary;
};
// Each file is made from "Agj " (four glyphs) at 12 px; the summaries give each format's own
// depth.
const FontFileOutput kFontFileOutputs[] = {
    {"--lvgl", "f.c", "lvgl", "LVGL C font: 4 glyphs, 4 bits a pixel"},
    {"--lvgl-bin", "f.font", "lvgl-bin", "LVGL binary font: 4 glyphs, 4 bits a pixel"},
    {"--u8g2", "u.c", "u8g2", "u8g2 font: 4 glyphs, 1 bit a pixel"},
    {"--vlw", "v.vlw", "vlw", "vlw font: 4 glyphs, 8 bits a pixel"},
    {"--thingpulse", "t.h", "thingpulse", "ThingPulse font: 4 glyphs, 1 bit a pixel"},
};

// Each display library's font file from kerno lib (read back by --verify, which every lib
// run of these tests adds) through kerno decode: found by its content, drawn glyph by
// glyph or as a sheet; --char picks one glyph.
TEST_F(KernoFontFiles, DecodeReadsEveryFormatTheLibraryRunWrote) {
    for (const FontFileOutput &output : kFontFileOutputs) {
        SCOPED_TRACE(output.option);
        // The space is among the four characters so that a glyph with no pixels is decoded too.
        QStringList lib{"lib",    "--chars",     "Agj ",
                        "--font", "DejaVu Sans", "--px",
                        "12",     output.option, dir.filePath(output.file)};
        // Only the LVGL outputs are given --bpp 4; the others keep the depth their summary shows.
        if (QByteArray(output.option).startsWith("--lvgl"))
            lib << "--bpp"
                << "4";
        const KernoRun made = Run(lib);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        // Any message with "verify" in it would come from the read back, so there must be none.
        EXPECT_FALSE(made.err.contains("verify")) << made.err.toStdString();

        // No --as: decode tells the kind from the file's content.
        KernoRun run = Run({"decode", dir.filePath(output.file)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.lines().value(0).startsWith(output.summary)) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("\nU+0041 'A': ")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("\nU+0020 ' ': no pixels, advance ")) << run.out.toStdString();

        // With -o the chosen glyph goes to a sheet picture, named on the second output line.
        run =
            Run({"decode", dir.filePath(output.file), "--char", "j", "-o", dir.filePath("s.png")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.lines().value(1), "sheet of 1 glyph: " + dir.filePath("s.png"));
        EXPECT_FALSE(QImage(dir.filePath("s.png")).isNull());
        // z is not among the four characters, so --char z fails with exit 1 for every kind.
        run = Run({"decode", "--as", output.kind, dir.filePath(output.file), "--char", "z"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("the font has no glyph for U+007A 'z'"))
            << run.err.toStdString();
    }
}

// Shortened files of every format are errors naming the file, never a crash; options that
// pick records are usage errors with a font file.
TEST_F(KernoFontFiles, MalformedFontFilesAreErrorsNamingTheFile) {
    for (const FontFileOutput &output : kFontFileOutputs) {
        QStringList lib{"lib",    "--chars",     "Agj ",
                        "--font", "DejaVu Sans", "--px",
                        "12",     output.option, dir.filePath(output.file)};
        ASSERT_EQ(Run(lib).exitCode, 0) << output.option;
        const QByteArray bytes = FileBytes(dir.filePath(output.file));
        const QString cut = dir.filePath("cut");
        for (const double part : {0.0, 0.2, 0.5, 0.8}) { // a smooth font's name trails its glyphs
            // Cut lengths run from an empty file to 80% of the real one; each must fail with exit
            // 1 and a "Cannot read" message naming the cut file.
            const int size = int(bytes.size() * part);
            SCOPED_TRACE(std::string(output.option) + " " + std::to_string(size));
            ASSERT_TRUE(WriteFileBytes(cut, bytes.left(size)));
            const KernoRun run = Run({"decode", "--as", output.kind, cut});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.startsWith("kerno: decode: " + cut + ": Cannot read"))
                << run.err.toStdString();
            // Sanitizer builds print their reports on standard error, so this catches a memory
            // error even when the run still exits 1.
            EXPECT_FALSE(run.err.contains("Sanitizer")) << run.err.toStdString();
        }
    }
    // f.c, the LVGL C file the loop above wrote, serves as the font file for the usage cases.
    const QString font = dir.filePath(kFontFileOutputs[0].file);
    const struct {
        QStringList args;
        const char *message;
    } usage[] = {
        {{"decode", "--as", "bdf", font}, "kerno: --as: 'bdf' is no font file kind"},
        {{"decode", font, "--entry", "2"}, "--entry do not apply"},
        {{"decode", font, "-o", dir.filePath("s.pbm")}, "written to .png or .bmp"},
        {{"decode", font, "--char", "ab"}, "kerno: --char: 'ab' is not one character"},
        {{"lib", "--chars", "A", "--gfxfont", dir.filePath("g.h"), "--verify"},
         "kerno: --gfxfont: --verify reads back every output but --gfxfont"},
    };
    // Each case must be a usage error (exit 2), checked by a part of its message; the last shows
    // --verify cannot read back --gfxfont.
    for (const auto &u : usage) {
        const KernoRun run = Run(u.args);
        EXPECT_EQ(run.exitCode, 2) << u.message;
        EXPECT_TRUE(run.err.contains(u.message)) << run.err.toStdString();
    }
}

} // namespace
