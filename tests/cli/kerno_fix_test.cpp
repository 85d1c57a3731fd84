// Hand fixes end to end: `kerno fix` keeps the file, `kerno lib --fixes` and `kerno make
// --fixes` put each fix in place of its rendered glyph and report what they did.
#include "support/file_bytes.h"
#include "support/kerno_process.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

struct KernoFixTest : ::testing::Test {
    QTemporaryDir dir;
    QString fixes = dir.filePath("fixes.txt");

    QStringList Font() const {
        return {"--settings", dir.filePath("none.INI"), "--font", "DejaVu Sans", "--size", "11"};
    }

    Outcome Kerno(const QStringList &args) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        const KernoOutcome outcome = RunKerno(process, args, 120000);
        return {outcome.crashed ? -1 : outcome.exitCode, outcome.out, outcome.err};
    }

    // A plain PBM picture: `rows` of '0' and '1' (ink), the top-left corner of the
    // rendering picture at the top left.
    QString Picture(const QString &name, const QStringList &rows) {
        QByteArray text =
            QStringLiteral("P1\n%1 %2\n").arg(rows[0].size()).arg(rows.size()).toLatin1();
        for (const QString &row : rows) { // digits one space apart, as Qt's reader wants them
            for (const QChar bit : row)
                text += bit.toLatin1() + QByteArray(" ");
            text += '\n';
        }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteFileBytes(path, text));
        return path;
    }

    // `kerno fix add` of a small mark for `character`: a 5 x 3 box one pixel from the
    // left edge, on the first rows of the rendering picture.
    void AddMark(const QString &character) {
        const QString picture = Picture("mark.pbm", {"000000", "011100", "010100", "000011"});
        const Outcome add =
            Kerno(QStringList{"fix", "add", fixes, character, "--from", picture} + Font());
        ASSERT_EQ(add.status, 0) << add.err.toStdString();
    }

    Outcome Lib(const QStringList &args) { return Kerno(QStringList{"lib"} + Font() + args); }

    void EditFixes(const QString &from, const QString &to) {
        QString text = QString::fromUtf8(FileBytes(fixes));
        const QRegularExpression pattern(from, QRegularExpression::MultilineOption);
        ASSERT_TRUE(text.contains(pattern)) << from.toStdString();
        text.replace(pattern, to);
        ASSERT_TRUE(WriteFileBytes(fixes, text.toUtf8()));
    }
};

// The fix's 5 x 3 mark at the top left of a 16-pixel-wide cell: rows of two bytes.
const QByteArray kMarkRecordStart = QByteArray::fromHex("e000a0001800");

TEST_F(KernoFixTest, AFixChangesExactlyItsRecordInABinLibraryAndVerifies) {
    AddMark("B");
    const QStringList common{"--chars", "ABCB", "--cell", "16x16", "--align", "top-left"};
    const Outcome plain = Lib(common + QStringList{"--bin", dir.filePath("plain.bin")});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    const Outcome fixed =
        Lib(common + QStringList{"--bin", dir.filePath("fixed.bin"), "--fixes", fixes, "--verify"});
    ASSERT_EQ(fixed.status, 0) << fixed.err.toStdString();
    EXPECT_TRUE(fixed.err.contains("kerno: lib: 1 fix applied, 0 stale\n"))
        << fixed.err.toStdString();
    EXPECT_TRUE(fixed.err.contains("verified")) << fixed.err.toStdString();
    const QByteArray before = FileBytes(dir.filePath("plain.bin"));
    const QByteArray after = FileBytes(dir.filePath("fixed.bin"));
    ASSERT_EQ(before.size(), 4 * 32);
    ASSERT_EQ(after.size(), before.size());
    for (int record = 0; record < 4; ++record) {
        SCOPED_TRACE(record);
        const QByteArray was = before.mid(record * 32, 32), now = after.mid(record * 32, 32);
        if (record == 1 || record == 3) { // B, both times
            EXPECT_EQ(now, kMarkRecordStart + QByteArray(32 - kMarkRecordStart.size(), '\0'));
        } else {
            EXPECT_EQ(now, was);
        }
    }
}

TEST_F(KernoFixTest, AFixChangesExactlyItsGlyphInBdfAndGfxFont) {
    AddMark("A");
    // BDF: the glyph's block is the fix's box at its offsets; every other block is as it was.
    const auto blocks = [](const QByteArray &file) {
        QStringList list = QString::fromLatin1(file).split("STARTCHAR ");
        list.removeFirst();
        list.last() = list.last().left(list.last().indexOf("ENDFONT"));
        return list;
    };
    ASSERT_EQ(Lib({"--chars", "ABC", "--bdf", dir.filePath("plain.bdf")}).status, 0);
    const Outcome bdf =
        Lib({"--chars", "ABC", "--bdf", dir.filePath("fixed.bdf"), "--fixes", fixes});
    ASSERT_EQ(bdf.status, 0) << bdf.err.toStdString();
    EXPECT_TRUE(bdf.err.contains("1 fix applied, 0 stale")) << bdf.err.toStdString();
    const QStringList before = blocks(FileBytes(dir.filePath("plain.bdf")));
    const QStringList after = blocks(FileBytes(dir.filePath("fixed.bdf")));
    ASSERT_EQ(before.size(), 3);
    ASSERT_EQ(after.size(), 3);
    EXPECT_NE(after[0], before[0]);
    EXPECT_TRUE(after[0].contains("BBX 5 3 1 ")) << after[0].toStdString();
    EXPECT_TRUE(after[0].contains("BITMAP\nE0\nA0\n18\nENDCHAR")) << after[0].toStdString();
    EXPECT_EQ(after.mid(1), before.mid(1));

    // GFXfont: A's entry is the fix, its bitmap the fix's bits; B and C are unchanged
    // and their bitmaps follow.
    ASSERT_EQ(Lib({"--chars", "ABC", "--gfxfont", dir.filePath("plain.h")}).status, 0);
    ASSERT_EQ(
        Lib({"--chars", "ABC", "--gfxfont", dir.filePath("fixed.h"), "--fixes", fixes}).status, 0);
    struct Font {
        QByteArray bitmap;
        QStringList glyphs; // width, height, advance, offsets of each glyph
        QList<int> starts;
    };
    const auto parse = [](const QByteArray &header) {
        Font font;
        const QString text = QString::fromLatin1(header);
        const qsizetype from = text.indexOf("Bitmaps[]"), to = text.indexOf("};", from);
        static const QRegularExpression byte("0x([0-9A-F]{2})");
        for (auto it = byte.globalMatch(text.mid(from, to - from)); it.hasNext();)
            font.bitmap += char(it.next().captured(1).toInt(nullptr, 16));
        static const QRegularExpression glyph(
            "\\{\\s*(\\d+),\\s*(-?\\d+,\\s*-?\\d+,\\s*-?\\d+,\\s*-?\\d+,\\s*-?\\d+) \\}");
        for (auto it = glyph.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            font.starts << m.captured(1).toInt();
            font.glyphs << m.captured(2).simplified();
        }
        return font;
    };
    const Font plain = parse(FileBytes(dir.filePath("plain.h")));
    const Font fixed = parse(FileBytes(dir.filePath("fixed.h")));
    ASSERT_EQ(plain.glyphs.size(), 3);
    ASSERT_EQ(fixed.glyphs.size(), 3);
    EXPECT_TRUE(fixed.glyphs[0].startsWith("5, 3, ")) << fixed.glyphs[0].toStdString();
    EXPECT_EQ(fixed.glyphs.mid(1), plain.glyphs.mid(1));
    EXPECT_EQ(fixed.bitmap.left(2), QByteArray::fromHex("e506")); // ###.. #.#.. ...## packed
    EXPECT_EQ(fixed.bitmap.mid(fixed.starts[1]), plain.bitmap.mid(plain.starts[1]));
}

TEST_F(KernoFixTest, EveryKindOfStaleFixIsFoundAndReported) {
    const struct {
        const char *name;
        const char *from; // what the fixes file says, edited to `to`
        QString to;
        QStringList args;
        const char *reason;
    } cases[] = {
        {"font file",
         "^font-sha256 .*$",
         "font-sha256 " + QString(64, u'0'),
         {},
         "font file changed"},
        {"size", "^$", "", {"--size", "14"}, "size 15 px, now 19 px"},
        {"hinting", "^hinting mono$", "hinting light", {}, "hinting light, now mono"},
        {"rendering", "^replaces .*$", "replaces " + QString(64, u'f'), {}, "rendering changed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fixes);
        AddMark("A");
        EditFixes(c.from, c.to);
        const Outcome run =
            Lib(QStringList{"--chars", "AB", "--bin", dir.filePath("a.bin"), "--cell", "16x24",
                            "--align", "top-left", "--fixes", fixes} +
                c.args);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // Stale but still fitting: applied, and said so.
        EXPECT_TRUE(run.err.contains(QStringLiteral("1 fix applied, 1 stale: U+0041 (")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_TRUE(
            FileBytes(dir.filePath("a.bin")).startsWith(QByteArray::fromHex("e000a0001800")));
        // `kerno fix list` tells the same against the same options.
        const Outcome list = Kerno(QStringList{"fix", "list", fixes} + Font() + c.args);
        ASSERT_EQ(list.status, 0) << list.err.toStdString();
        EXPECT_TRUE(list.out.contains("stale (")) << list.out.toStdString();
        EXPECT_TRUE(list.out.contains(c.reason)) << list.out.toStdString();
    }
}

TEST_F(KernoFixTest, AFixTheCellWouldCutIsReportedAndNotApplied) {
    AddMark("A");
    EditFixes("^replaces .*$", "replaces " + QString(64, u'f')); // stale as well
    const Outcome run = Lib({"--chars", "A", "--bin", dir.filePath("a.bin"), "--cell", "4x4",
                             "--align", "top-left", "--fixes", fixes});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("0 fixes applied, 1 stale: U+0041 (rendering changed; not "
                                 "applied: cut by the 4 x 4 cell)"))
        << run.err.toStdString();
}

TEST_F(KernoFixTest, MakeTakesTheFixAndListAndRemoveKeepTheFile) {
    AddMark("A");
    const Outcome make = Kerno(QStringList{"make", "A", "--fixes", fixes, "--verify"} + Font());
    ASSERT_EQ(make.status, 0) << make.err.toStdString();
    EXPECT_TRUE(make.err.contains("kerno: make: 1 fix applied, 0 stale")) << make.err.toStdString();
    // Rows of the document: the mark at the picture's top left, as drawn.
    EXPECT_TRUE(make.out.contains("0x00,0x00,0x70,0x00,0x50,0x00,0x0C,0x00,"))
        << make.out.toStdString();

    AddMark("B");
    const Outcome list = Kerno(QStringList{"fix", "list", fixes} + Font());
    ASSERT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "U+0041 'A' 5 x 3 at 1,-13, 1 bit: current\n"
                        "U+0042 'B' 5 x 3 at 1,-13, 1 bit: current\n");
    ASSERT_EQ(Kerno({"fix", "rm", fixes, "U+0041"}).status, 0);
    const Outcome again = Kerno({"fix", "rm", fixes, "A"});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains("has no fix of U+0041")) << again.err.toStdString();
    EXPECT_FALSE(FileBytes(fixes).contains("glyph U+0041"));
    EXPECT_TRUE(FileBytes(fixes).contains("glyph U+0042 B\n"));
}

// A fix in grey levels is made and checked against the grey rendering (light hinting), so
// it is current for a grey run and goes into its picture.
TEST_F(KernoFixTest, AGreyFixIsCurrentForAGreyRunAndTakenByIt) {
    const QString picture = Picture("mark.pbm", {"000000", "011100", "010100", "000011"});
    const Outcome add =
        Kerno(QStringList{"fix", "add", fixes, "A", "--from", picture, "--depth", "4"} + Font());
    ASSERT_EQ(add.status, 0) << add.err.toStdString();
    const Outcome list = Kerno(QStringList{"fix", "list", fixes} + Font());
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, "U+0041 'A' 5 x 3 at 1,-13, 4 bits: current\n");
    const Outcome make =
        Kerno(QStringList{"make", "A", "--bpp", "4", "--fixes", fixes, "--verify"} + Font());
    ASSERT_EQ(make.status, 0) << make.err.toStdString();
    EXPECT_TRUE(make.err.contains("kerno: make: 1 fix applied, 0 stale")) << make.err.toStdString();
}

TEST_F(KernoFixTest, AMalformedFixesFileStopsTheRunBeforeAnythingIsWritten) {
    AddMark("A");
    EditFixes("^\\.\\.\\.##$", "...#"); // a row one pixel short
    const QString bin = dir.filePath("a.bin");
    ASSERT_TRUE(WriteFileBytes(bin, "old"));
    const Outcome run = Lib({"--chars", "AB", "--bin", bin, "--fixes", fixes});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(fixes + ":"));
    EXPECT_TRUE(run.err.contains("pixel row 3 is 4 characters long")) << run.err.toStdString();
    EXPECT_EQ(FileBytes(bin), "old");
    // Nor does `fix add` write over a file it cannot read.
    const QByteArray broken = FileBytes(fixes);
    const QString picture = Picture("b.pbm", {"1"});
    EXPECT_EQ(Kerno(QStringList{"fix", "add", fixes, "B", "--from", picture} + Font()).status, 1);
    EXPECT_EQ(FileBytes(fixes), broken);
}

TEST_F(KernoFixTest, UsageErrors) {
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"fix"}, "give add, rm or list"},
        {{"fix", "move", "f.txt"}, "'move' is not add, rm or list"},
        {{"fix", "add", "f.txt", "A"}, "add takes the fix from --from PICTURE"},
        {{"fix", "rm", "f.txt", "AB"}, "'AB' is not one character or U+XXXX"},
        {{"fix", "rm", "f.txt", "U+D800"}, "is not one character"},
        {{"fix", "list", "f.txt", "A"}, "list takes FILE"},
        {{"fix", "add", "f.txt", "A", "--from", "p.png", "--depth", "3"}, "not 1, 2, 4 or 8"},
        {{"fix", "list", "f.txt", "--bogus"}, "unknown option '--bogus'"},
        {{"make", "--picture", "p.png", "--fixes", "f.txt"}, "--picture is taken as it is"},
    };
    for (const auto &c : cases) {
        const Outcome run = Kerno(c.args);
        EXPECT_EQ(run.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

} // namespace
