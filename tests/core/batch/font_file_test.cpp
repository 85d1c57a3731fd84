// GFXfont headers and BDF files: drawn back by a renderer of our own (compiled with the
// header) and by FreeType, they must give the rasteriser's own pictures; every field
// that does not fit is refused or split, never wrapped.
#include "glyph_fixture.h"

#include "base/core_error.h"
#include "batch/char_list.h"
#include "batch/ink_glyph.h"
#include "batch/lib_header.h"
#include "core_version.h"
#include "fontfile/bdf_writer.h"
#include "fontfile/font_file_sink.h"
#include "fontfile/gfxfont_writer.h"
#include "fontfile/lvgl_writer.h"
#include "fontfile/thingpulse_writer.h"
#include "fontfile/u8g2_writer.h"
#include "fontfile/vlw_writer.h"
#include "picture/work_picture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>

namespace {

// The rasteriser's pictures are compared on a canvas with room around the pen.
constexpr int kMargin = 20;

const QString kLatin = QStringLiteral("Hy, Wörld! fij");
const QString kCjk = QStringLiteral("中文字体显示测试，汉字库");

// The ink pixels of one character as RenderText draws it with the pen at
// (kMargin, kMargin + ascent) on a canvas of `size`.
using Pixels = std::set<std::pair<int, int>>;

// Copies the settings, turns off autoSize and pins the offset to kMargin on a canvas of the given
// size, so every character is drawn with the same pen. It then collects each pixel equal to 0 on
// the monochrome picture as ink. The coordinates keep the margin, which is why FreeTypePixels maps
// into the same frame.
Pixels CorePixels(char32_t code, const RenderSettings &settings, QSize size) {
    RenderSettings at = settings;
    at.autoSize = false;
    at.offsetX = kMargin;
    at.offsetY = kMargin;
    at.width = size.width();
    at.height = size.height();
    WorkPicture picture;
    picture.ToMonochrome();
    RenderText(QString::fromUcs4(&code, 1), at, picture);
    Pixels ink;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.GetPixel(x, y) == 0)
                ink.insert({x, y});
    return ink;
}

// Measures the font the core actually renders with (RenderingFont), not the requested QFont, so
// baselines computed here match the core's pictures.
int Ascent(const RenderSettings &settings) {
    return QFontMetrics(RenderingFont(settings.font)).ascent();
}

// Used both as the expected per-glyph advance (xAdvance, DWIDTH) and to move the pen in
// CoreString.
int Advance(char32_t code, const RenderSettings &settings) {
    return QFontMetrics(RenderingFont(settings.font))
        .horizontalAdvance(QString::fromUcs4(&code, 1));
}

// A string as the core draws it, character after character, each moved on by the
// font's advance: rows of '#' and '.'.
QStringList CoreString(const QString &text, const RenderSettings &settings, QSize canvas, int penX,
                       int baseline) {
    // Every cell starts as '.', and only ink pixels that land inside the canvas become '#'.
    QStringList rows(canvas.height(), QString(canvas.width(), u'.'));
    // Each character is drawn alone on a canvas big enough for any test glyph and then shifted
    // into place, so no kerning or shaping between neighbours enters the expected rows.
    const QSize glyphCanvas(200, 200);
    for (const char32_t code : text.toUcs4()) {
        for (const auto &[x, y] : CorePixels(code, settings, glyphCanvas)) {
            // A core pixel at (x, y) has its pen at (kMargin, kMargin + ascent). With kMargin 20,
            // ascent 15 and baseline 19, the pixel (22, 30) lands at (penX + 2, 19 + 30 - 20 - 15
            // = 14).
            const int cx = penX + x - kMargin;
            const int cy = baseline + y - kMargin - Ascent(settings);
            // Pixels outside the canvas are dropped rather than wrapped or clamped.
            if (cx >= 0 && cx < canvas.width() && cy >= 0 && cy < canvas.height())
                rows[cy][cx] = u'#';
        }
        // The pen moves by the font's advance of this single character, matching what the renderer
        // does with xAdvance.
        penX += Advance(code, settings);
    }
    return rows;
}

// Only the list hook is set, and the picture is made monochrome before the run. Any CoreError from
// MakeFontFile reaches the caller, which the refusal tests rely on.
FontFileResult MakeFile(const QString &list, const FontFileRun &run) {
    LibRunHooks hooks;
    hooks.list = [&list] { return list; };
    WorkPicture picture;
    picture.ToMonochrome();
    return MakeFontFile(run, hooks, picture);
}

// ok is true only when the compiler finished within the timeout, exited normally and returned 0.
// output holds its merged messages for failure reports.
struct Built {
    bool ok = false;
    QString program;
    QString output;
};

// Compiles the renderer with `header` as font.h, warnings as errors.
Built BuildRenderer(const QTemporaryDir &dir, const QByteArray &header, const QString &glyphFn,
                    const QStringList &extra = {}) {
    // The header is written as font.h in the temporary directory, which is passed with -I so
    // gfx_draw.c can include it.
    EXPECT_TRUE(WriteFileBytes(dir.filePath("font.h"), header));
    Built built;
    built.program = dir.filePath("gfx_draw");
    QProcess cc;
    cc.setProcessChannelMode(QProcess::MergedChannels);
    // Extra arguments go first so an "-include" prefix header is seen before font.h. The
    // sanitizers without recovery turn any out-of-bounds read of the header's tables into a failed
    // run. FONT_GLYPH names the glyph function the renderer calls.
    cc.start(QStringLiteral(RUNEPLOT_C_COMPILER),
             extra +
                 QStringList{"-std=c99", "-pedantic", "-Wall", "-Wextra", "-Werror",
                             "-fsanitize=address,undefined", "-fno-sanitize-recover=all", "-I",
                             dir.path(), "-DFONT_GLYPH=" + glyphFn,
                             QStringLiteral(RUNEPLOT_SOURCE_DIR) + "/tests/core/batch/gfx_draw.c",
                             "-o", built.program});
    built.ok =
        cc.waitForFinished(120000) && cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0;
    built.output = QString::fromLocal8Bit(cc.readAll());
    return built;
}

// Runs the renderer: exit code and its rows.
std::pair<int, QStringList> RunRenderer(const QString &program, QSize canvas, int penX,
                                        int baseline, const QString &text) {
    // The argument order is canvas width, height, pen x, baseline, then each code point in
    // decimal.
    QStringList args{QString::number(canvas.width()), QString::number(canvas.height()),
                     QString::number(penX), QString::number(baseline)};
    for (const char32_t code : text.toUcs4())
        args << QString::number(uint(code));
    QProcess run;
    run.start(program, args);
    run.waitForFinished(60000);
    // Standard output is read as Latin-1 and split into rows. Empty strings are removed so a
    // trailing newline adds no row.
    QStringList rows = QString::fromLatin1(run.readAllStandardOutput()).split(u'\n');
    rows.removeAll(QString());
    // The exit code is returned as it is: the tests expect 0 when every code was drawn and 3 when
    // a code has no glyph.
    return {run.exitCode(), rows};
}

TEST(GfxFontHeader, CompiledWithARendererItDrawsTheRasterisersPicturesAcrossSplits) {
    const RenderSettings settings = CjkSettings();
    const std::vector<InkGlyph> glyphs = DrawGlyphs(kLatin + kCjk, settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    // The name is derived from family, style and pixel size, and "_Glyph" appended to it gives the
    // header's glyph function.
    const QString name = GfxFontName(info);
    EXPECT_EQ(name, "WenQuanYiZenHei_Regular_16px");

    // The library's split, and one so small that the CJK string crosses several
    // bitmap splits as well as gap splits.
    for (const GfxSplit split : {GfxSplit{}, GfxSplit{100, 2}}) {
        SCOPED_TRACE(split.maxBitmapBytes);
        // Each run covers glyph indices firstGlyph..lastGlyph inclusive, so runOf maps every drawn
        // code to the struct holding it.
        const std::vector<GfxRun> runs = PlanGfxRuns(glyphs, split);
        std::map<char32_t, size_t> runOf;
        for (size_t r = 0; r < runs.size(); ++r)
            for (size_t g = runs[r].firstGlyph; g <= runs[r].lastGlyph; ++g)
                runOf[glyphs[g].code] = r;
        std::set<size_t> cjkRuns;
        for (const char32_t code : kCjk.toUcs4())
            cjkRuns.insert(runOf.at(code));
        // The CJK codes lie far apart, so gap splits alone give at least five structs. The
        // 100-byte bitmap limit must push this to at least eight.
        EXPECT_GE(cjkRuns.size(), split.maxBitmapBytes == 100 ? 8u : 5u);

        QTemporaryDir dir;
        const Built built = BuildRenderer(dir, GfxFontHeader(glyphs, info, split), name + "_Glyph");
        ASSERT_TRUE(built.ok) << built.output.toStdString();
        const QSize canvas(240, 30);
        // The baseline leaves four rows above the ascent, so tall marks such as the umlaut stay on
        // the canvas.
        const int baseline = 4 + info.ascent;
        for (const QString &text : {kLatin, kCjk}) {
            SCOPED_TRACE(text.toStdString());
            // The pen starts at x = 2 for both the renderer and CoreString, so any difference in
            // offsets or advances shows in the rows.
            const auto [status, rows] = RunRenderer(built.program, canvas, 2, baseline, text);
            ASSERT_EQ(status, 0);
            const QStringList expected = CoreString(text, settings, canvas, 2, baseline);
            EXPECT_EQ(rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
            // Guards against both sides being blank, which would compare equal without drawing
            // anything.
            EXPECT_TRUE(rows.join(QString()).contains(u'#'));
        }
        // A code inside a struct's range that the font was not made with, and one
        // beyond every struct: no glyph.
        EXPECT_EQ(RunRenderer(built.program, canvas, 0, baseline, "g").first, 3);
        EXPECT_EQ(RunRenderer(built.program, canvas, 0, baseline, "\u00A0").first, 3);
    }
}

TEST(GfxFontHeader, CompilesBesideTheDisplayLibrariesDefinitionsButNotBesideEightBitCodes) {
    const RenderSettings settings = CjkSettings();
    const InkFontInfo info = InkFontInfoOf(settings.font);
    // The header holds two Latin glyphs and one above U+00FF, so its first/last codes need more
    // than eight bits.
    const QByteArray header = GfxFontHeader(DrawGlyphs("Ag中", settings), info);
    EXPECT_TRUE(header.contains("// Sizes: "));
    // These typedefs stand in for the display library's own, with CODE as the type of first and
    // last. Defining _GFXFONT_H_ marks them as already present, so the generated header must reuse
    // them rather than declare its own.
    const QByteArray definitions = "#include <stdint.h>\n#define _GFXFONT_H_\n"
                                   "typedef struct { uint16_t bitmapOffset; uint8_t width, "
                                   "height, xAdvance; int8_t xOffset, yOffset; } GFXglyph;\n"
                                   "typedef struct { uint8_t *bitmap; GFXglyph *glyph; CODE "
                                   "first, last; uint8_t yAdvance; } GFXfont;\n";
    for (const auto &[code, builds] : {std::pair{"uint16_t", true}, std::pair{"uint8_t", false}}) {
        SCOPED_TRACE(code);
        QTemporaryDir dir;
        const QString first = dir.filePath("display_library.h");
        // Builds one prefix header per code type by replacing CODE, giving a 16-bit and an 8-bit
        // form.
        ASSERT_TRUE(WriteFileBytes(first, QByteArray(definitions).replace("CODE", code)));
        const Built built =
            BuildRenderer(dir, header, GfxFontName(info) + "_Glyph", {"-include", first});
        EXPECT_EQ(built.ok, builds) << built.output.toStdString();
        if (!builds) {
            // With 8-bit codes the build must fail, and the compiler's message must carry the
            // header's own marker text rather than some unrelated error.
            EXPECT_TRUE(built.output.contains("needs_16_bit_codes")) << built.output.toStdString();
        }
    }
}

// The FreeType bitmap of `code` in `face` as pixels on the margin canvas, the pen
// at (kMargin, kMargin + ascent); also its advance.
Pixels FreeTypePixels(FT_Face face, char32_t code, int ascent, int &advance) {
    // advance stays -1 when the code has no glyph or loading fails, and the ink set is then empty.
    Pixels ink;
    advance = -1;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    EXPECT_NE(index, 0u) << "no glyph for " << uint(code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return ink;
    const FT_GlyphSlot slot = face->glyph;
    // A BDF face has only bitmap strikes, so a loaded glyph must be a one-bit monochrome bitmap.
    EXPECT_EQ(slot->format, FT_GLYPH_FORMAT_BITMAP);
    EXPECT_EQ(slot->bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
    // advance.x is in 26.6 fixed point: shifting right by 6 gives whole pixels, for example 512
    // becomes 8.
    advance = int(slot->advance.x >> 6);
    for (unsigned y = 0; y < slot->bitmap.rows; ++y)
        for (unsigned x = 0; x < slot->bitmap.width; ++x)
            if (slot->bitmap.buffer[y * unsigned(slot->bitmap.pitch) + x / 8] & (0x80 >> (x % 8)))
                ink.insert({kMargin + slot->bitmap_left + int(x),
                            kMargin + ascent - slot->bitmap_top + int(y)});
    return ink;
}

// Owns one FreeType library and one face, and frees the face before the library. Setup failures
// are recorded as test failures but still construct the object, so callers must check face before
// use. The Unicode charmap lets FT_Get_Char_Index take code points.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit FreeTypeFace(const QString &path) {
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Face(library, path.toLocal8Bit().constData(), 0, &face), 0);
        if (face) {
            EXPECT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
        }
    }
    ~FreeTypeFace() {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

TEST(BdfFontFile, FreeTypeReadsEveryGlyphAsTheRasteriserDrewIt) {
    // The leading space adds a glyph with an advance but no ink.
    const QString text = QStringLiteral(" ") + kLatin + kCjk;
    for (const RenderSettings &settings : {CjkSettings(), PixelSettings("DejaVu Sans", 15)}) {
        SCOPED_TRACE(settings.font.family().toStdString());
        QTemporaryDir dir;
        FontFileRun run;
        run.kind = FontFileKind::Bdf;
        run.path = dir.filePath("font.bdf");
        run.cell.render = settings;
        const FontFileResult result = MakeFile(text, run);
        // The file must hold exactly one glyph per distinct code point of the list.
        ASSERT_EQ(result.glyphs, int(ListCodePoints(text).size()));

        FreeTypeFace ft(run.path);
        ASSERT_NE(ft.face, nullptr);
        const int ascent = Ascent(settings);
        for (const char32_t code : ListCodePoints(text)) {
            SCOPED_TRACE(uint(code));
            int advance = 0;
            const Pixels read = FreeTypePixels(ft.face, code, ascent, advance);
            // The same 200 x 200 canvas as CoreString is used, so both sides place the pen alike.
            EXPECT_EQ(read, CorePixels(code, settings, QSize(200, 200)));
            EXPECT_EQ(advance, Advance(code, settings));
        }
        // A CJK code that is not in the list must have no glyph in the file.
        EXPECT_EQ(FT_Get_Char_Index(ft.face, U'丁'), 0u);
    }
}

// Glyphs drawn straight from the font file take their advance from a lookup by their
// metrics; over long lists it must stay the font's own measure of each character.
TEST(InkGlyphRenderer, AdvancesAreTheFontsMeasureOverLongLists) {
    const QString gb2312 = LoadGb2312List();
    const std::pair<QFont, QString> cases[] = {
        {PixelFont("DejaVu Sans", 15), LatinAndGreek()},
        {PixelFont("WenQuanYi Zen Hei", 16), gb2312},
        {QFont("Droid Sans Fallback", 12), gb2312},
    };
    // Differences are counted for every code, but only the first five raise their own failure,
    // which keeps a long list from flooding the output. The count must still be zero.
    for (const auto &[font, list] : cases) {
        SCOPED_TRACE(font.family().toStdString());
        RenderSettings settings;
        settings.font = font;
        InkGlyphRenderer renderer(settings);
        int differences = 0;
        for (const char32_t code : ListCodePoints(list))
            if (renderer.Render(code).xAdvance != Advance(code, settings) && ++differences <= 5)
                ADD_FAILURE() << "U+" << std::hex << uint(code);
        EXPECT_EQ(differences, 0);
    }
}

TEST(BdfFontFile, FixedCellsAreTheLibraryCells) {
    const QString text = QStringLiteral("Ag中文");
    QTemporaryDir dir;
    FontFileRun run;
    run.kind = FontFileKind::Bdf;
    run.path = dir.filePath("cells.bdf");
    run.cell.render.font = PixelFont("WenQuanYi Zen Hei", 16);
    // In cell mode every glyph is a fixed 14 x 18 box with the character placed at its bottom
    // left, so BDF must declare character-cell spacing.
    run.cell.align = LibAlign::BottomLeft;
    run.cell.cellWidth = 14;
    run.cell.cellHeight = 18;
    run.cells = true;
    MakeFile(text, run);
    EXPECT_TRUE(FileBytes(run.path).contains("SPACING \"C\""));

    FreeTypeFace ft(run.path);
    ASSERT_NE(ft.face, nullptr);
    // The ascent comes from the cell settings, not the font, because FreeType places a cell bitmap
    // relative to the cell's own baseline.
    const int ascent = InkCellAscent(run.cell);
    for (int i = 1; i <= text.size(); ++i) {
        WorkPicture picture;
        picture.ToMonochrome();
        // RenderLibChar takes a 1-based index into the text, hence the loop from 1 and text.at(i -
        // 1). Every character here is a single UTF-16 unit.
        RenderLibChar(text, i, run.cell, picture);
        Pixels cell;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                if (picture.GetPixel(x, y) == 0)
                    cell.insert({kMargin + x, kMargin + y});
        int advance = 0;
        EXPECT_EQ(FreeTypePixels(ft.face, text.at(i - 1).unicode(), ascent, advance), cell);
        // Every cell advances by exactly the cell width, and its bitmap covers the whole cell
        // whatever its ink.
        EXPECT_EQ(advance, 14);
        EXPECT_EQ(ft.face->glyph->bitmap.width, 14u);
        EXPECT_EQ(ft.face->glyph->bitmap.rows, 18u);
    }
}

TEST(GfxFontFields, AValueThatDoesNotFitIsRefusedNamingGlyphFieldAndValue) {
    // Each case gives a glyph, the line spacing that becomes yAdvance, and a substring the error
    // must contain.
    const struct {
        InkGlyph glyph;
        int lineSpacing;
        const char *message; // empty: fits
    } cases[] = {
        {Box(U'A', 255, 255, -128, 127, 255), 255, ""},
        {Box(U'A', 256, 1), 20, "glyph U+0041 'A' as a GFXfont: width 256 is outside 0..255"},
        {Box(U'A', 1, 256), 20, "glyph U+0041 'A' as a GFXfont: height 256 is outside 0..255"},
        {Box(U'A', 1, 1, 0, 0, 256), 20, "xAdvance 256 is outside 0..255"},
        {Box(U'A', 1, 1, -129), 20, "xOffset -129 is outside -128..127"},
        {Box(U'A', 1, 1, 128), 20, "xOffset 128 is outside -128..127"},
        {Box(U'中', 1, 1, 0, -129), 20, "glyph U+4E2D '中' as a GFXfont: yOffset -129 is outside"},
        {Box(U'A', 1, 1, 0, 128), 20, "yOffset 128 is outside -128..127"},
        {Box(0x1F600, 1, 1), 20,
         "glyph U+1F600 '\U0001F600' as a GFXfont: code 0x1F600 is outside 0x0..0xFFFF"},
        {Box(U'A', 1, 1), 256, "as a GFXfont: yAdvance 256 is outside 0..255"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const std::string expected = c.message;
        // A case passes when the header is produced for an empty message, or when the CoreError
        // text contains the expected substring.
        try {
            const QByteArray header = GfxFontHeader({c.glyph}, TestFontInfo(c.lineSpacing));
            EXPECT_TRUE(expected.empty()) << "written: " << header.left(200).toStdString();
        } catch (const CoreError &error) {
            EXPECT_FALSE(expected.empty()) << error.what();
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
    // BDF has no such limits: the same glyphs are written as they are.
    const QByteArray bdf = BdfFontFile({Box(0x1F600, 300, 2, -200, 150, 400)}, TestFontInfo());
    EXPECT_TRUE(bdf.contains("ENCODING 128512\n"));
    EXPECT_TRUE(bdf.contains("BBX 300 2 -200 -152\n"));
    EXPECT_TRUE(bdf.contains("DWIDTH 400 0\n"));
}

TEST(GfxFontFields, BitmapsBeyond64KAndWideGapsSplitIntoStructs) {
    // Each 255 x 255 glyph takes 8,129 bytes: eight fit below 64 KB, the ninth does not.
    std::vector<InkGlyph> big;
    // Seventeen consecutive codes leave no gaps, so only the byte limit can split them: runs of 8,
    // 8 and 1.
    for (char32_t code = 0x4E00; code < 0x4E00 + 17; ++code)
        big.push_back(Box(code, 255, 255));
    const struct {
        std::vector<InkGlyph> glyphs;
        std::vector<std::pair<char32_t, char32_t>> runs;
    } cases[] = {
        {big, {{0x4E00, 0x4E07}, {0x4E08, 0x4E0F}, {0x4E10, 0x4E10}}},
        // 65,536 bytes exactly fill one struct; one more byte starts another.
        {{Box(0x41, 8, 8192), Box(0x42, 8, 8192), Box(0x43, 8, 65536 - 16384)}, {{0x41, 0x43}}},
        {{Box(0x41, 8, 8192), Box(0x42, 8, 8192), Box(0x43, 8, 65536 - 16383)},
         {{0x41, 0x42}, {0x43, 0x43}}},
        // Gaps of two missing codes are filled, wider ones split.
        {{Box(0x41, 1, 1), Box(0x44, 1, 1), Box(0x48, 1, 1)}, {{0x41, 0x44}, {0x48, 0x48}}},
    };
    for (const auto &c : cases) {
        const std::vector<GfxRun> runs = PlanGfxRuns(c.glyphs, GfxSplit{});
        std::vector<std::pair<char32_t, char32_t>> got;
        for (const GfxRun &run : runs) {
            got.push_back({run.first, run.last});
            // No struct's bitmap may exceed 65536 bytes, whatever the glyphs.
            EXPECT_LE(run.bitmapBytes, 65536u);
        }
        EXPECT_EQ(got, c.runs);
    }
}

TEST(ListCodePoints, EachCharacterOnceInCodeOrderWithoutLineBreaks) {
    // The result is sorted and each code appears once. CR, LF and the tab are all absent, while
    // the pair of surrogates becomes the single code 0x1F600.
    EXPECT_EQ(ListCodePoints(QStringLiteral("ba\r\nab\t中\U0001F600")),
              (std::vector<char32_t>{U'a', U'b', U'中', 0x1F600}));
    EXPECT_TRUE(ListCodePoints(QStringLiteral("\r\n")).empty());
    QString lone = QStringLiteral("a");
    lone += QChar(0xD800);
    lone += u'b';
    // A high surrogate followed by a letter is not a character, so the whole list is refused.
    EXPECT_THROW(ListCodePoints(lone), CoreError);
}

TEST(MakeFontFile, OneGlyphPerCharacterTheSameOnAnyThreadCountAndRerun) {
    // Duplicates, a line break and a pair of surrogates, long enough for the workers.
    QString bmp = kCjk + QStringLiteral("\r\n") + kLatin + kCjk;
    // Adds 200 more codes, seven apart from U+4E00, all within the BMP, to give the workers enough
    // to share.
    for (int i = 0; i < 200; ++i)
        bmp += QChar(0x4E00 + i * 7);
    QTemporaryDir dir;
    FontFileRun run;
    run.cell.render = CjkSettings();
    for (const FontFileKind kind : {FontFileKind::GfxFont, FontFileKind::Bdf}) {
        // A GFXfont stops at U+FFFF (a table case); BDF takes the pair.
        const QString list = kind == FontFileKind::Bdf ? bmp + QStringLiteral("\U0001F600") : bmp;
        // The serial DrawGlyphs result is the reference for the glyph count and, for GFXfont, for
        // the exact file bytes.
        const std::vector<InkGlyph> serial = DrawGlyphs(list, run.cell.render);
        run.kind = kind;
        QByteArray first;
        // Two threads are run twice, writing the same path, so a rerun must reproduce the first
        // bytes too.
        for (const int threads : {0, 1, 2, 2}) {
            run.threads = threads;
            run.path = dir.filePath(QStringLiteral("font%1").arg(threads));
            const FontFileResult result = MakeFile(list, run);
            EXPECT_EQ(result.glyphs, int(serial.size()));
            // entriesDone counts the list's UTF-16 units, including CR, LF, duplicates and both
            // halves of a pair.
            EXPECT_EQ(result.entriesDone, list.size());
            if (first.isEmpty())
                first = FileBytes(run.path);
            EXPECT_EQ(FileBytes(run.path), first) << threads << " threads";
        }
        if (kind == FontFileKind::GfxFont) {
            // The written file must be exactly the header built from the serial glyphs, with
            // nothing added or reordered.
            EXPECT_EQ(first, GfxFontHeader(serial, InkFontInfoOf(run.cell.render.font)));
        }
    }
    // Half a pair is no character: refused, nothing written.
    run.path = dir.filePath("half.bdf");
    // A high surrogate before a letter, a lone low surrogate and a high surrogate at the end are
    // all refused.
    for (const QString &half :
         {QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"),
          QStringLiteral("a") + QChar(0xDE00), QStringLiteral("a") + QChar(0xD83D)})
        EXPECT_THROW(MakeFile(half, run), CoreError);
    // Every refusal happens before the target file is created.
    EXPECT_FALSE(QFile::exists(run.path));
    // A list holding only a line break has no characters and is refused as well.
    EXPECT_THROW(MakeFile("\r\n", run), CoreError);
}

TEST(MakeFontFile, AStoppedRunWritesTheGlyphsOfTheEntriesBeforeTheStop) {
    QString list = QStringLiteral("AAB\r\nC");
    for (int i = 0; i < 300; ++i)
        list += QChar(0x4E00 + i);
    QTemporaryDir dir;
    FontFileRun run;
    run.kind = FontFileKind::Bdf;
    run.path = dir.filePath("stopped.bdf");
    run.cell.render = CjkSettings();
    std::atomic<bool> stop{false};
    LibRunHooks hooks;
    hooks.list = [&list] { return list; };
    // The progress hook raises the stop flag once seven entries are done. That count is A, A, B,
    // CR, LF, C and U+4E00, which give four distinct glyphs.
    hooks.progress = [&stop](int done, int) { stop = done == 7; };
    hooks.stopMake = &stop;
    WorkPicture picture;
    picture.ToMonochrome();
    const FontFileResult result = MakeFontFile(run, hooks, picture);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.entriesDone, 7);
    EXPECT_EQ(result.glyphs, 4); // A, B, C and U+4E00
    // The file is still complete: its header declares four glyphs, and the first glyph, named from
    // its code, follows at once.
    EXPECT_TRUE(FileBytes(run.path).contains("CHARS 4\nSTARTCHAR uni0041"));
}

TEST(MakeFontFile, AFieldThatDoesNotFitLeavesTheOldFileAsItWas) {
    QTemporaryDir dir;
    FontFileRun run;
    run.kind = FontFileKind::GfxFont;
    run.path = dir.filePath("font.h");
    // At this size the line spacing and the W's box exceed the 8-bit fields, so the header is
    // refused.
    run.cell.render.font = PixelFont("DejaVu Sans", 300); // lines and glyphs beyond 255
    ASSERT_TRUE(WriteFileBytes(run.path, "old"));
    try {
        MakeFile("W", run);
        ADD_FAILURE() << "a 300 px W was written";
    } catch (const CoreError &error) {
        EXPECT_NE(std::string(error.what()).find("as a GFXfont: yAdvance 349"), std::string::npos)
            << error.what();
    }
    // The refusal leaves the existing file with its old content, so a failed run never truncates
    // it.
    EXPECT_EQ(FileBytes(run.path), QByteArray("old"));
}

// A family whose Regular face is heavier than Normal (WenQuanYi Zen Hei's is Medium) is
// named Regular in every output, chosen as the window's font chooser sets its weight;
// a Bold face stays Bold.
TEST(FontFileNames, TheFaceThatDrawsNamesTheStyleInEveryOutput) {
    // The Regular face's weight is read from the font database and set on the font, as the font
    // chooser does.
    const int regularWeight = QFontDatabase::weight("WenQuanYi Zen Hei", "Regular");
    QFont zenHei = PixelFont("WenQuanYi Zen Hei", 16);
    zenHei.setWeight(QFont::Weight(regularWeight));
    // The check needs a family whose Regular face is heavier than Normal, or it proves nothing.
    ASSERT_GT(QFontInfo(zenHei).weight(), int(QFont::Normal)) << "the fixture: a Medium Regular";
    QFont bold = PixelFont("DejaVu Sans", 16);
    bold.setBold(true);
    const struct {
        QFont font;
        const char *style;
        const char *gfxName;
        const char *xlfdWeight;
    } cases[] = {
        {zenHei, "Regular", "WenQuanYiZenHei_Regular_16px", "-Medium-R-"},
        {bold, "Bold", "DejaVuSans_Bold_16px", "-Bold-R-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        const InkFontInfo info = InkFontInfoOf(c.font);
        EXPECT_EQ(info.style, c.style);
        EXPECT_EQ(GfxFontName(info), c.gfxName);
        // The BDF name's weight field reports the face's real weight, Medium, even though the
        // style is named Regular.
        EXPECT_TRUE(BdfFontName({}, info).contains(c.xlfdWeight)) << BdfFontName({}, info).data();
        // The library header takes its style from the same face as the other outputs.
        EXPECT_EQ(LibHeaderFontOf(c.font).style, c.style);
    }
}

// A font family name is text from a font file: with a line break, a comment end and a
// backslash it still gives outputs whose every line is the writer's own, and C that
// compiles with warnings as errors.
TEST(FontFileNames, AFamilyNameCannotWriteCodeIntoAnyOutput) {
    const QString evil = QStringLiteral("Evil\n int QQ; */ /* ?\?/\\\r\n#define X");
    InkFontInfo info = TestFontInfo();
    info.family = evil;
    // One 3 x 3 glyph is enough: the test concerns only the text the name produces.
    const std::vector<InkGlyph> glyphs = {Box(U'A', 3, 3, 0, -3, 4)};
    QTemporaryDir dir;
    const QByteArray gfx = GfxFontHeader(glyphs, info);
    const Built built = BuildRenderer(dir, gfx, GfxFontName(info) + "_Glyph");
    EXPECT_TRUE(built.ok) << built.output.toStdString();

    LibHeaderFacts facts;
    facts.prefix = "lib";
    facts.recordCount = 1;
    facts.recordSize = 1;
    facts.font.family = evil;
    facts.font.style = evil;
    // A single code, 0x41, maps to record 0, so the header's lookup has one entry to compile.
    facts.codes = {{0x41u, 0u}};
    const QByteArray header = LibHeaderText(facts).join(u'\n').toUtf8() + '\n';
    ASSERT_TRUE(WriteFileBytes(dir.filePath("lib.h"), header));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("use.c"),
                               "#include \"lib.h\"\n"
                               "long use(void) { return lib_record(0x41u); }\n"));
    QProcess cc;
    cc.setWorkingDirectory(dir.path());
    cc.setProcessChannelMode(QProcess::MergedChannels);
    cc.start(QStringLiteral(RUNEPLOT_C_COMPILER), {"-std=c99", "-pedantic", "-Wall", "-Wextra",
                                                   "-Werror", "-c", "use.c", "-o", "use.o"});
    ASSERT_TRUE(cc.waitForFinished(60000));
    EXPECT_EQ(cc.exitCode(), 0) << cc.readAll().toStdString();

    const QByteArray bdf = BdfFontFile(glyphs, info);
    // No line of any output may begin with the injected declaration or directive, which shows the
    // name's line breaks never started a line of their own.
    for (const QByteArray &output : {gfx, header, bdf})
        for (const QByteArray &line : output.split('\n'))
            EXPECT_FALSE(line.trimmed().startsWith("int QQ") || line.startsWith("#define X"))
                << line.toStdString();
}

// Every C form opens with a comment naming the font: a "%1" in a name is text there, not a
// place for the size, the glyph count or the version.
TEST(FontFileNames, PercentSignsInANameStayAsTheyAreInEveryOpeningComment) {
    InkFontInfo info = TestFontInfo();
    // "%1", "%2" and "%3" are QString::arg placeholders. If a writer filled in its other values
    // after inserting the name, these would be replaced.
    info.family = "100%1 Sans %3";
    info.style = "%2";
    const std::vector<InkGlyph> glyphs = {Box(U'A', 3, 3, 0, -3, 4)};
    LvglFontFacts facts;
    facts.info = info;
    facts.name = "test_font";
    // Each of the five C writers gets the same one-glyph font.
    const QByteArray sources[] = {
        U8g2FontSource(U8g2FontBytes(glyphs, info), info, glyphs.size()),
        VlwFontSource(VlwFontBytes(glyphs, info), info, glyphs.size()),
        ThingPulseFontSource(glyphs, info),
        LvglFontSource(glyphs, facts, {}),
        GfxFontHeader(glyphs, info),
    };
    for (const QByteArray &source : sources) {
        // The opening comment is taken as the text up to the end of the line that contains "Made
        // by".
        const QByteArray opening = source.left(source.indexOf('\n', source.indexOf("Made by")));
        EXPECT_TRUE(opening.contains("100%1 Sans %3 %2, 16 px")) << opening.toStdString();
        EXPECT_TRUE(opening.contains(": 1 glyphs ")) << opening.toStdString();
        EXPECT_TRUE(opening.contains(QByteArray("Made by Runeplot ") + RuneplotVersion()))
            << opening.toStdString();
    }
}

// Glyphs wider than two em (a long dash at a large size) are drawn whole: BDF takes any
// width, GFXfont every width its field holds.
TEST(InkGlyphRenderer, GlyphsWiderThanTwoEmAreDrawnWhole) {
    RenderSettings settings;
    settings.font = PixelFont("DejaVu Sans", 40);
    // A stretch of 400 makes the font four times as wide, so W must exceed 2 x 40 + 20 = 100
    // pixels.
    settings.font.setStretch(400); // "W" four times as wide: about four em
    InkGlyphRenderer renderer(settings);
    const InkGlyph wide = renderer.Render(U'W');
    EXPECT_GT(wide.width, 2 * 40 + 20);
    EXPECT_GE(wide.xAdvance, wide.width);
    const InkGlyph narrow = renderer.Render(U'i');
    EXPECT_GT(narrow.width, 0);
    // The narrow glyph checks that the wide path still gives small glyphs their real, non-zero
    // width.
    EXPECT_LT(narrow.width, 40);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    EXPECT_TRUE(BdfFontFile({wide}, info)
                    .contains(QByteArray("BBX ") + QByteArray::number(wide.width) + ' '));
    // The wide glyph still fits every 8-bit GFXfont field, so the header must be written without
    // an error.
    EXPECT_NO_THROW(GfxFontHeader({wide}, info));
}

} // namespace
