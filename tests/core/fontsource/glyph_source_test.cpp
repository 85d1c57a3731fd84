// Glyph sources of font file runs: a font file that is not installed draws as the
// installed copy and is the file the outputs name; bitmap fonts go through a run glyph
// for glyph; merged fonts give each character from the first font that has it; character
// sets of ranges, symbols and remaps.
#include "base/core_error.h"
#include "batch/face_glyphs.h"
#include "batch/lib_header.h"
#include "fontfile/font_file_sink.h"
#include "fontsource/char_set.h"
#include "fontsource/glyph_source.h"
#include "fontsource/source_text.h"
#include "picture/work_picture.h"
#include "support/file_bytes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kZenHei = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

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

QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

std::vector<InkGlyph> RunGlyphs(FontFileRun run, const QString &list, const QTemporaryDir &dir,
                                FontFileResult *result = nullptr) {
    run.kind = FontFileKind::Bdf;
    run.path = dir.filePath("out.bdf");
    run.threads = 2;
    LibRunHooks hooks;
    hooks.list = [&list] { return list; };
    WorkPicture picture;
    picture.ToMonochrome();
    const FontFileResult made = MakeFontFile(run, hooks, picture);
    if (result)
        *result = made;
    return ReadBdfFont(FileBytes(run.path), run.path).glyphs;
}

void ExpectSameGlyphs(const std::vector<InkGlyph> &a, const std::vector<InkGlyph> &b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].code, b[i].code);
        EXPECT_EQ(a[i].rows, b[i].rows) << "U+" << std::hex << a[i].code;
        EXPECT_EQ(std::tie(a[i].width, a[i].height, a[i].xOffset, a[i].yOffset, a[i].xAdvance),
                  std::tie(b[i].width, b[i].height, b[i].xOffset, b[i].yOffset, b[i].xAdvance))
            << "U+" << std::hex << a[i].code;
    }
}

FontFileRun PixelRun(const QFont &font, int pixels) {
    FontFileRun run;
    run.cell.render.font = font;
    run.cell.render.font.setPixelSize(pixels);
    return run;
}

// A copy of an installed font under another name, given by path, draws exactly what the
// installed font draws, and the header names the copy and its SHA-256.
TEST(GlyphSource, FontFileNotInstalledDrawsAsTheInstalledCopy) {
    // The copy stays registered with the font system for the rest of the process, under
    // the installed family's name: its file must outlive this test, or a later lookup of
    // "DejaVu Sans" may meet the registered copy's missing file and draw another font.
    static QTemporaryDir dir;
    const QString copy = dir.filePath("Elsewhere-Regular.ttf");
    ASSERT_TRUE(QFile::copy(kDejaVu, copy));
    const GlyphSource source = OpenFontFileSource(copy);
    EXPECT_FALSE(source.IsBitmap());
    EXPECT_EQ(source.font.family(), QStringLiteral("DejaVu Sans"));

    const QString list = QStringLiteral("AgÅ€fi,中");
    FontFileRun fromFile = PixelRun(source.font, 16);
    fromFile.sources = {source};
    const std::vector<InkGlyph> installed =
        RunGlyphs(PixelRun(QFont(QStringLiteral("DejaVu Sans")), 16), list, dir);
    ExpectSameGlyphs(installed, RunGlyphs(fromFile, list, dir));

    EXPECT_EQ(QString::fromUtf8(FindFontFile(source.font.family(), source.font.styleName()).path),
              QFileInfo(copy).absoluteFilePath());
    QFont sized = source.font;
    sized.setPixelSize(16);
    const LibHeaderFont header = LibHeaderFontOf(sized);
    EXPECT_EQ(header.file, QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(header.sha256,
              QCryptographicHash::hash(FileBytes(copy), QCryptographicHash::Sha256).toHex());
}

TEST(GlyphSource, CollectionFacesAndFilesThatAreNoFonts) {
    QTemporaryDir dir;
    EXPECT_EQ(OpenFontFileSource(kZenHei, 1).font.family(),
              QStringLiteral("WenQuanYi Zen Hei Mono"));
    const struct {
        QString path;
        int face;
        const char *fault;
    } cases[] = {
        {kZenHei, 7, "the file holds 3 faces (0..2)"},
        {kDejaVu, 1, "the file holds 1 face (0..0)"},
        {Write(dir, "text.ttf", "not a font at all\n"), 0, "not a font file"},
        {dir.filePath("missing.ttf"), 0, "no such file"},
        {dir.path(), 0, "is a folder"},
        {Write(dir, "tiny.bdf", kTinyBdf), 1, "a bitmap font holds one face"},
    };
    for (const auto &c : cases) {
        try {
            OpenFontFileSource(c.path, c.face);
            ADD_FAILURE() << c.path.toStdString() << " opened";
        } catch (const CoreError &e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path.toStdString()), std::string::npos);
        }
    }
}

// BDF in, BDF out through a whole run: identical glyph for glyph, with the code above
// U+FFFF; the same for Debian's PCF and console fonts when they are installed.
TEST(GlyphSource, BitmapFontsGoThroughARunAsTheyAre) {
    QTemporaryDir dir;
    const GlyphSource tiny = OpenFontFileSource(Write(dir, "tiny.bdf", kTinyBdf));
    ASSERT_TRUE(tiny.IsBitmap());
    FontFileRun run;
    run.sources = {tiny};
    FontFileResult result;
    ExpectSameGlyphs(tiny.bitmap->glyphs,
                     RunGlyphs(run, QStringLiteral(".A\U0001F600"), dir, &result));
    EXPECT_EQ(result.glyphsPerSource, std::vector<int>{3});
    const BitmapFont out = ReadBdfFont(FileBytes(dir.filePath("out.bdf")), "out.bdf");
    EXPECT_EQ(out.info.ascent, 7);
    EXPECT_EQ(out.info.descent, 1);
    EXPECT_EQ(out.info.pixelSize, 8);

    for (const QString &path : {QStringLiteral("/usr/share/fonts/X11/misc/6x13.pcf.gz"),
                                QStringLiteral("/usr/share/consolefonts/Lat2-Terminus16.psf.gz")}) {
        if (!QFile::exists(path))
            continue;
        const GlyphSource font = OpenFontFileSource(path);
        FontFileRun packaged;
        packaged.sources = {font};
        std::vector<InkGlyph> expected;
        QString list;
        for (char32_t code = 0x21; code < 0x17F; ++code)
            if (const InkGlyph *glyph = font.bitmap->Find(code)) {
                const bool cells = font.bitmap->format != BitmapFontFormat::Pcf;
                expected.push_back(cells ? CropToInk(*glyph) : *glyph);
                list += QString::fromUcs4(&code, 1);
            }
        ExpectSameGlyphs(expected, RunGlyphs(packaged, list, dir));
    }
}

TEST(GlyphSource, BitmapSizesOtherThanTheirOwnAreRefused) {
    QTemporaryDir dir;
    const GlyphSource tiny = OpenFontFileSource(Write(dir, "tiny.bdf", kTinyBdf));
    EXPECT_NO_THROW(CheckBitmapSize(tiny, 6.0, std::nullopt)); // 6 pt are 8 px
    EXPECT_NO_THROW(CheckBitmapSize(tiny, std::nullopt, 8));
    EXPECT_NO_THROW(CheckBitmapSize(tiny, std::nullopt, std::nullopt));
    try {
        CheckBitmapSize(tiny, 12.0, std::nullopt);
        ADD_FAILURE();
    } catch (const CoreError &e) {
        EXPECT_STREQ(e.what(), "tiny.bdf is a bitmap font of one size, 8 px (6 pt); it cannot "
                               "be drawn at 12 pt");
    }
    EXPECT_THROW(CheckBitmapSize(tiny, std::nullopt, 16), CoreError);
    FontFileRun cells;
    cells.sources = {tiny};
    cells.cells = true;
    EXPECT_THROW(FontFileSink{cells}, CoreError);
}

// The drawer of a rendering from sources: a bitmap font's pixels as they are, and with
// an outline font merged both on one baseline, the line as tall as the taller.
TEST(GlyphSource, SourceTextIsDrawnPixelForPixelOnOneBaseline) {
    QTemporaryDir dir;
    const GlyphSource tiny = OpenFontFileSource(Write(dir, "tiny.bdf", kTinyBdf));
    const auto art = [](const WorkPicture &picture) {
        QStringList rows;
        for (int y = 0; y < picture.Height(); ++y) {
            QString row;
            for (int x = 0; x < picture.Width(); ++x)
                row += picture.GetPixel(x, y) == 0 ? u'#' : u'.';
            rows << row;
        }
        return rows;
    };
    RenderSettings settings;
    settings.font = QFont(QStringLiteral("DejaVu Sans"));
    settings.font.setPixelSize(16);
    WorkPicture picture;
    std::vector<char32_t> missing;
    const SourceTextDrawer alone({tiny});
    alone.Draw(QStringLiteral("A.Z"), settings, picture, missing);
    EXPECT_EQ(missing, std::vector<char32_t>{U'Z'});
    EXPECT_EQ(art(picture), QStringList({".......", ".......", "..#....", ".#.#...", ".###...",
                                         ".#.#...", ".#.#.#.", "......."})); // advances 5 + 2

    // Through RenderText, as every path of a run draws.
    settings.drawer = MakeSourceDrawer({tiny, InstalledFontSource(QStringLiteral("DejaVu Sans"))});
    const RenderedSize size = RenderText(QStringLiteral("AB"), settings, picture);
    const QFontMetrics dejaVu(RenderingFont(settings.font));
    const int baseline = std::max(7, dejaVu.ascent());
    EXPECT_EQ(size.width, 5 + MeasureTextWidth(QStringLiteral("B"), settings.font));
    EXPECT_EQ(size.height, baseline + std::max(1, dejaVu.descent()));
    const QStringList rows = art(picture);
    for (int y = 0; y < 5; ++y) // tiny's "A" ends on the common baseline
        EXPECT_EQ(rows[baseline - 5 + y].left(5),
                  QStringList({"..#..", ".#.#.", ".###.", ".#.#.", ".#.#."})[y]);
    EXPECT_TRUE(rows[baseline - 1].mid(5).contains(u'#')); // "B" from DejaVu Sans
}

// Merged fonts: each character from the first font that has it; a remapped code shows
// its source's glyph; what no font has is named, never drawn empty.
TEST(GlyphSource, MergedFontsTakeEachCharacterFromTheFirstThatHasIt) {
    QTemporaryDir dir;
    const GlyphSource tiny = OpenFontFileSource(Write(dir, "tiny.bdf", kTinyBdf));
    FontFileRun run = PixelRun(QFont(QStringLiteral("DejaVu Sans")), 16);
    run.sources = {tiny, InstalledFontSource(QStringLiteral("DejaVu Sans")),
                   InstalledFontSource(QStringLiteral("WenQuanYi Zen Hei"))};
    run.remap = {{U'Q', U'A'}};
    FontFileResult result;
    const std::vector<InkGlyph> glyphs =
        RunGlyphs(run, QStringLiteral("AQB中\U0001F600\U0001D11E"), dir, &result);
    // A, Q (A's glyph) and U+1F600 from the bitmap font, B from DejaVu, 中 from Zen Hei;
    // U+1D11E (a musical symbol) from none.
    EXPECT_EQ(result.glyphsPerSource, (std::vector<int>{3, 1, 1}));
    EXPECT_EQ(result.missing, std::vector<char32_t>{0x1D11E});
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_EQ(glyphs[2].code, U'Q');
    EXPECT_EQ(glyphs[2].rows, tiny.bitmap->Find(U'A')->rows);
    const QByteArray bdf = FileBytes(dir.filePath("out.bdf"));
    EXPECT_TRUE(bdf.contains("tiny.bdf, DejaVu Sans, WenQuanYi Zen Hei")) << bdf.left(400).data();
    // The font's metrics hold every source's glyphs.
    const BitmapFont out = ReadBdfFont(bdf, "out.bdf");
    EXPECT_GE(out.info.ascent, 7);
    EXPECT_GE(out.info.ascent + out.info.descent, 16);
}

TEST(CharSet, RangesSymbolsListsAndRemaps) {
    const struct {
        const char *name;
        CharSetParts parts;
        std::vector<char32_t> codes;
        std::vector<char32_t> duplicates;
    } cases[] = {
        {"one range", {{"0x41-0x43"}, {}, {}}, {0x41, 0x42, 0x43}, {}},
        {"forms of codes", {{"U+41,66, 0x1F600"}, {}, {}}, {0x41, 0x42, 0x1F600}, {}},
        {"overlaps merged",
         {{"0x41-0x44,0x43-0x45"}, {}, {}},
         {0x41, 0x42, 0x43, 0x44, 0x45},
         {0x43, 0x44}},
        {"symbols join once", {{"0x41-0x42"}, {"BBC\n"}, {}}, {0x41, 0x42, 0x43}, {0x42}},
        {"a pair is one character", {{}, {QStringLiteral("\U0001F600x")}, {}}, {0x78, 0x1F600}, {}},
        {"remap target joins", {{"0x20"}, {}, {"0xF005=>0x1F450"}}, {0x20, 0x1F450}, {}},
        {"range over surrogates", {{"0xD7FF-0xE000"}, {}, {}}, {0xD7FF, 0xE000}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CharSet set = BuildCharSet(c.parts);
        EXPECT_EQ(set.codes, c.codes);
        EXPECT_EQ(set.duplicates, c.duplicates);
    }
    const CharSet remapped = BuildCharSet({{}, {}, {"0xF005=>0x1F450, 0x41=>0x42"}});
    EXPECT_EQ(remapped.remap, (std::map<char32_t, char32_t>{{0x1F450, 0xF005}, {0x42, 0x41}}));
    EXPECT_EQ(CharSetList(BuildCharSet({{"0x41,0x1F600"}, {}, {}})), QStringLiteral("A\U0001F600"));

    const struct {
        CharSetParts parts;
        const char *fault;
    } refused[] = {
        {{{"0x110000"}, {}, {}}, "beyond U+10FFFF"},
        {{{"0xD800"}, {}, {}}, "surrogate"},
        {{{"0x45-0x41"}, {}, {}}, "runs backwards"},
        {{{"0xZZ"}, {}, {}}, "is not a code"},
        {{{"-5"}, {}, {}}, "is not a code"},
        {{{}, {}, {"0x41->0x42"}}, "FROM=>TO"},
        {{{}, {}, {"0x41=>0x42,0x43=>0x42"}}, "remapped twice"},
        {{{}, {QString(QChar(0xD800))}, {}}, "holds half a character (U+D800) at entry 1"},
    };
    for (const auto &c : refused) {
        try {
            BuildCharSet(c.parts);
            ADD_FAILURE() << c.fault;
        } catch (const CoreError &e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

} // namespace
