// `kerno lib` and `kerno make` on font files, bitmap fonts, merged fonts and character
// sets of code points: the real binary, what it writes and what it says.
#include "support/file_bytes.h"
#include "support/kerno_process.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char kTinyBdf[] = "STARTFONT 2.1\n"
                        "FONT -Test-Tiny-Medium-R-Normal--8-80-75-75-C-40-ISO10646-1\n"
                        "SIZE 8 75 75\nFONTBOUNDINGBOX 4 8 0 -1\n"
                        "STARTPROPERTIES 3\nFAMILY_NAME \"Tiny\"\nFONT_ASCENT 7\n"
                        "FONT_DESCENT 1\nENDPROPERTIES\nCHARS 3\n"
                        "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 5 0\nBBX 3 5 1 0\n"
                        "BITMAP\n40\nA0\nE0\nA0\nA0\nENDCHAR\n"
                        "STARTCHAR period\nENCODING 46\nSWIDTH 500 0\nDWIDTH 2 0\nBBX 1 1 0 0\n"
                        "BITMAP\n80\nENDCHAR\n"
                        "STARTCHAR smile\nENCODING 128512\nSWIDTH 500 0\nDWIDTH 5 0\n"
                        "BBX 4 4 0 -1\nBITMAP\n90\n00\n90\n60\nENDCHAR\nENDFONT\n";

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

Outcome Kerno(const QStringList &args) {
    QProcess process;
    const KernoOutcome outcome = RunKerno(process, args, 600000);
    return {outcome.crashed ? -1 : outcome.exitCode, outcome.out, outcome.err};
}

QList<int> Encodings(const QString &bdf) {
    QList<int> codes;
    const QRegularExpression line(QStringLiteral("^ENCODING (\\d+)$"),
                                  QRegularExpression::MultilineOption);
    auto it = line.globalMatch(QString::fromUtf8(FileBytes(bdf)));
    while (it.hasNext())
        codes << it.next().captured(1).toInt();
    return codes;
}

TEST(KernoSources, CharacterSetsFontsAndRefusals) {
    QTemporaryDir dir;
    const QString tiny = dir.filePath("tiny.bdf");
    {
        QFile file(tiny);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTinyBdf);
    }
    const QString bdf = dir.filePath("out.bdf");
    const QStringList common = {"lib", "--settings", dir.filePath("none.INI")};
    const struct {
        const char *name;
        QStringList args;
        int status;
        const char *said;   // on stderr
        QList<int> written; // the BDF's codes (status 0)
    } cases[] = {
        {"range, symbols and a remap, from a bitmap font",
         {"--range", "0x2E,0x41-0x42", "--symbols", "A\U0001F600", "--remap", "0x41=>0xF041",
          "--font-file", tiny, "--bdf", bdf},
         0,
         "1 character given more than once, taken once: U+0041",
         {0x2E, 0x41, 0xF041, 0x1F600}},
        {"what no font has is named",
         {"--range", "0x41-0x43", "--font-file", tiny, "--bdf", bdf},
         0,
         "2 characters no font has, left out: U+0042 U+0043",
         {0x41}},
        {"merged fonts say what each gave",
         {"--symbols", "A.B中", "--font-file", tiny, "--font", "DejaVu Sans", "--font",
          "WenQuanYi Zen Hei", "--bdf", bdf},
         0,
         "glyphs: 2 from tiny.bdf, 1 from DejaVu Sans, 1 from WenQuanYi Zen Hei",
         {0x2E, 0x41, 0x42, 0x4E2D}},
        {"a list file and a range together",
         {"--chars", "xy\ny", "--range", "0x7A", "--font", "DejaVu Sans", "--bdf", bdf},
         0,
         "U+0079",
         {0x78, 0x79, 0x7A}},
        {"GFXfont refuses codes above U+FFFF naming the glyph",
         {"--range", "0x41,0x1F600", "--font-file", tiny, "--gfxfont", dir.filePath("o.h")},
         1,
         "U+1F600",
         {}},
        {"a bitmap font's own size only",
         {"--range", "0x41", "--font-file", tiny, "--size", "12", "--bdf", bdf},
         2,
         "tiny.bdf is a bitmap font of one size, 8 px (6 pt)",
         {}},
        {"a bitmap font's glyphs are not cells",
         {"--range", "0x41", "--font-file", tiny, "--cell", "8x8", "--bdf", bdf},
         2,
         "--cell and --auto do not apply",
         {}},
        {"TXT and BIN keep their lists",
         {"--range", "0x41-0x42", "--bin", dir.filePath("o.bin")},
         2,
         "TXT and BIN libraries take their list as it is",
         {}},
        {"grey records are drawn from one outline font",
         {"--chars", "A", "--font-file", tiny, "--bpp", "2", "--bin", dir.filePath("o.bin")},
         2,
         "grey levels are drawn from one outline font",
         {}},
        {"a bitmap font's own size in a BIN library too",
         {"--chars", "A", "--font-file", tiny, "--size", "12", "--bin", dir.filePath("o.bin")},
         2,
         "tiny.bdf is a bitmap font of one size, 8 px (6 pt)",
         {}},
        {"--face chooses from a file",
         {"--chars", "A", "--face", "1", "--bdf", bdf},
         2,
         "--face: give it after the --font-file",
         {}},
        {"the output over the font file",
         {"--range", "0x41", "--font-file", tiny, "--bdf", tiny},
         2,
         "is a font file of the run; the library would overwrite it",
         {}},
        {"a range backwards",
         {"--range", "0x42-0x41", "--bdf", bdf},
         2,
         "--range: '0x42-0x41': the range runs backwards",
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bdf);
        const Outcome out = Kerno(common + c.args);
        EXPECT_EQ(out.status, c.status) << out.err.toStdString();
        EXPECT_TRUE(out.err.contains(QString::fromUtf8(c.said))) << out.err.toStdString();
        if (c.status == 0)
            EXPECT_EQ(Encodings(bdf), c.written);
        else
            EXPECT_FALSE(QFile::exists(bdf));
    }
}

// TXT and BIN libraries from a bitmap font and from fonts merged: one record per code
// unit as ever, a bitmap glyph in its cell pixel for pixel, the glyphs each font gave
// and the characters none has told at the end, the header naming the font file.
TEST(KernoSources, RecordLibrariesFromBitmapAndMergedFonts) {
    QTemporaryDir dir;
    const QString tiny = dir.filePath("tiny.bdf");
    {
        QFile file(tiny);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTinyBdf);
    }
    const QStringList common = {"lib", "--settings", dir.filePath("none.INI")};
    const QString bin = dir.filePath("o.bin"), header = dir.filePath("o.h");
    // "A", ".", a character the font lacks, and U+1F600 as two code units.
    const Outcome bitmap = Kerno(common + QStringList{"--chars", QString::fromUtf8("A.x\U0001F600"),
                                                      "--font-file", tiny, "--cell", "5x8", "--bin",
                                                      bin, "--header", header, "--verify"});
    ASSERT_EQ(bitmap.status, 0) << bitmap.err.toStdString();
    EXPECT_TRUE(bitmap.err.contains("glyphs: 2 from tiny.bdf")) << bitmap.err.toStdString();
    EXPECT_TRUE(bitmap.err.contains("1 character no font has, their records blank: U+0078"))
        << bitmap.err.toStdString();
    const QByteArray records = FileBytes(bin);
    ASSERT_EQ(records.size(), 5 * 8); // five entries of 8 one-byte rows
    // "A" at x 1..3 from row 2 (ascent 7), "." on the row above the baseline.
    EXPECT_EQ(records.mid(0, 8), QByteArray::fromHex("0000205070505000"));
    EXPECT_EQ(records.mid(8, 8), QByteArray::fromHex("0000000000008000"));
    EXPECT_EQ(records.mid(16), QByteArray(24, '\0'));
    const QString described = QString::fromUtf8(FileBytes(header));
    EXPECT_TRUE(described.contains(QStringLiteral("_FONT_FILE \"%1\"").arg(tiny)))
        << described.toStdString();
    EXPECT_TRUE(described.contains(QString::fromLatin1(
        QCryptographicHash::hash(FileBytes(tiny), QCryptographicHash::Sha256).toHex())));

    // Merged: each character from the first font that has it; the TXT header names both.
    const QString txt = dir.filePath("o.txt");
    const Outcome merged =
        Kerno(common + QStringList{"--chars", QString::fromUtf8("A中"), "--font-file", tiny,
                                   "--font", "WenQuanYi Zen Hei", "--txt", txt});
    ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
    EXPECT_TRUE(merged.err.contains("glyphs: 1 from tiny.bdf, 1 from WenQuanYi Zen Hei"))
        << merged.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(FileBytes(txt)).contains("tiny.bdf + WenQuanYi Zen Hei"));
}

// kerno make with fonts merged: each character from the first font that has it, and a
// character none has named by its code point.
TEST(KernoSources, MakeDrawsFromMergedFonts) {
    QTemporaryDir dir;
    const QString tiny = dir.filePath("tiny.bdf");
    {
        QFile file(tiny);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTinyBdf);
    }
    const QStringList common = {"make",    "--settings", dir.filePath("none.INI"),
                                "--notes", "none",       "--no-autoname"};
    const Outcome merged = Kerno(common + QStringList{QString::fromUtf8("A中"), "--font-file", tiny,
                                                      "--font", "WenQuanYi Zen Hei"});
    EXPECT_EQ(merged.status, 0) << merged.err.toStdString();
    EXPECT_FALSE(merged.err.contains("warning")) << merged.err.toStdString();
    const Outcome alone = Kerno(common + QStringList{"A", "--font-file", tiny});
    EXPECT_NE(merged.out, alone.out); // the CJK glyph came from the second font
    const Outcome lacking =
        Kerno(common + QStringList{"Ab", "--font-file", tiny, "--font-file", tiny});
    EXPECT_EQ(lacking.status, 0) << lacking.err.toStdString();
    EXPECT_TRUE(lacking.err.contains("warning: no font has U+0062 'b'"))
        << lacking.err.toStdString();
    // Grey levels come from one outline font: a bitmap font is refused, not stood in for.
    const Outcome grey = Kerno(common + QStringList{"A", "--font-file", tiny, "--bpp", "4"});
    EXPECT_EQ(grey.status, 2);
    EXPECT_TRUE(grey.err.contains("grey levels are drawn from one outline font"))
        << grey.err.toStdString();
}

// kerno make draws a bitmap font's pixels, and a font file as the installed font.
TEST(KernoSources, MakeDrawsFromFontFiles) {
    QTemporaryDir dir;
    const QString tiny = dir.filePath("tiny.bdf");
    {
        QFile file(tiny);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTinyBdf);
    }
    const QStringList common = {"make",    "--settings", dir.filePath("none.INI"),
                                "--notes", "none",       "--no-autoname"};
    const Outcome bitmap = Kerno(common + QStringList{"A", "--font-file", tiny});
    EXPECT_EQ(bitmap.status, 0) << bitmap.err.toStdString();
    // 5 x 8: "A" at x 1..3, rows 2..6 (the top 7 rows above the baseline)
    EXPECT_TRUE(bitmap.out.contains("0x05,0x08,0x01")) << bitmap.out.toStdString();
    EXPECT_TRUE(bitmap.out.contains("0x00,0x00,0x20,0x50,0x70,0x50,0x50,0x00"))
        << bitmap.out.toStdString();

    const QString copy = dir.filePath("Copy.ttf");
    ASSERT_TRUE(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", copy));
    const Outcome fromFile = Kerno(common + QStringList{"Ag", "--font-file", copy, "--size", "11"});
    const Outcome installed =
        Kerno(common + QStringList{"Ag", "--font", "DejaVu Sans", "--size", "11"});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err.toStdString();
    EXPECT_EQ(fromFile.out, installed.out);
}

} // namespace
