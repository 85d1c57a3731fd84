// LVGL fonts, C source and binary: read back by a reader of our own (lvgl_read.c, built
// with the C source against a stand-in of LVGL's structures), every glyph must be the
// core's glyph level for level; the source builds with gcc, clang and g++ against LVGL 8
// and 9; every field beyond its limit is refused, or written for the larger descriptor
// with the file saying so.
#include "../batch/glyph_fixture.h"

#include "base/core_error.h"
#include "base/grey_levels.h"
#include "batch/char_list.h"
#include "batch/ink_glyph.h"
#include "fontfile/font_file_sink.h"
#include "fontfile/lvgl_bin_writer.h"
#include "fontfile/lvgl_reader.h"
#include "fontfile/lvgl_writer.h"
#include "picture/work_picture.h"

#include <QFontMetrics>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Printable ASCII with a gap every eight codes (a format 0 map with its ids), and 'ö'.
QString LatinWithGaps() {
    QString text = QStringLiteral("ö");
    for (char16_t c = 0x20; c < 0x7F; ++c)
        if (c % 8 != 5)
            text += QChar(c);
    return text;
}
const QString kLatin = LatinWithGaps();
// 32 hiragana in a row (a tiny format 0 map), then CJK all over (a sparse map).
QString HiraganaAndCjk() {
    QString text;
    for (char16_t c = 0x3041; c < 0x3061; ++c)
        text += QChar(c);
    return text + QStringLiteral("中文字体显示测试，汉字库");
}
const QString kCjk = HiraganaAndCjk();
const QString kStandIn = QStringLiteral(RUNEPLOT_SOURCE_DIR "/tests/core/fontfile/lvgl_stand_in");
const QString kReader = QStringLiteral(RUNEPLOT_SOURCE_DIR "/tests/core/fontfile/lvgl_read.c");

LvglFontFacts Facts(const InkFontInfo &info, const QString &name = QStringLiteral("test_font")) {
    return {info, name, -2, 1};
}

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

Outcome Execute(const QString &program, const QStringList &args, const QString &dir = QString()) {
    QProcess process;
    if (!dir.isEmpty())
        process.setWorkingDirectory(dir);
    process.start(program, args);
    Outcome run;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The compilers the C source must satisfy, warnings as errors.
struct Compiler {
    const char *name;
    QStringList args;
};
const Compiler kCompilers[] = {
    {"gcc", {"-std=c99", "-pedantic"}},
    {"clang", {"-std=c99", "-pedantic"}},
    {"g++", {"-x", "c++", "-std=c++17"}},
};

// Compiles `source` (saved as font.c in `dir`) against the stand-in LVGL.
Outcome CompileFont(const QTemporaryDir &dir, const QByteArray &source, const Compiler &compiler,
                    const QStringList &defines) {
    EXPECT_TRUE(WriteFileBytes(dir.filePath("font.c"), source));
    QStringList args = compiler.args;
    args << "-Wall"
         << "-Wextra"
         << "-Werror"
         << "-DLV_LVGL_H_INCLUDE_SIMPLE"
         << "-I" << kStandIn;
    for (const QString &define : defines)
        args << "-D" + define;
    args << "-c" << dir.filePath("font.c") << "-o" << dir.filePath("font.o");
    return Execute(QString::fromLatin1(compiler.name), args);
}

// The reader, with the font compiled in (`source` non-empty) or for binary files.
QString BuildReader(const QTemporaryDir &dir, const QByteArray &source, const QString &name,
                    const QStringList &defines = {"LV_USE_FONT_COMPRESSED=1"}) {
    QStringList args{"-std=c99",
                     "-Wall",
                     "-Wextra",
                     "-Werror",
                     "-fsanitize=address,undefined",
                     "-fno-sanitize-recover=all",
                     "-DLV_LVGL_H_INCLUDE_SIMPLE",
                     "-I",
                     kStandIn};
    for (const QString &define : defines)
        args << "-D" + define;
    const QString program = dir.filePath(source.isEmpty() ? "read_bin" : "read_" + name);
    if (!source.isEmpty()) {
        const QString file = dir.filePath(name + ".c");
        EXPECT_TRUE(WriteFileBytes(file, source));
        args << "-DFONT_NAME=" + name << file;
    }
    args << kReader << "-o" << program;
    const Outcome built = Execute(QStringLiteral(RUNEPLOT_C_COMPILER), args);
    EXPECT_EQ(built.status, 0) << built.err.toStdString() << built.out.toStdString();
    return program;
}

// What the reader says of a font and its glyphs.
struct ReadGlyph {
    long long adv16 = 0;
    int w = 0, h = 0, ox = 0, oy = 0;
    std::vector<int> levels;
    bool operator==(const ReadGlyph &o) const {
        return adv16 == o.adv16 && w == o.w && h == o.h && ox == o.ox && oy == o.oy &&
               levels == o.levels;
    }
};
struct ReadFont {
    int status = -1;
    QString err;
    QStringList font; // line_height base_line ul_pos ul_thick bpp format
    std::set<int> mapKinds;
    int maps = 0;
    std::map<char32_t, std::optional<ReadGlyph>> glyphs;
};

ReadFont Read(const QString &program, const QStringList &before,
              const std::vector<char32_t> &codes) {
    QStringList args = before;
    for (const char32_t code : codes)
        args << QString::number(uint(code));
    const Outcome run = Execute(program, args);
    ReadFont font;
    font.status = run.status;
    font.err = run.err;
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList words = lines[i].split(u' ');
        if (words[0] == "font") {
            font.font = words.mid(1);
        } else if (words[0] == "maps") {
            for (int k = 1; k < words.size(); ++k)
                font.mapKinds.insert(words[k].toInt());
            font.maps = int(words.size()) - 1;
        } else if (words[0].startsWith("U+")) {
            const char32_t code = words[0].mid(2).toUInt(nullptr, 16);
            if (words.size() < 6) {
                font.glyphs[code] = std::nullopt;
                continue;
            }
            ReadGlyph glyph{words[1].toLongLong(), words[2].toInt(), words[3].toInt(),
                            words[4].toInt(),      words[5].toInt(), {}};
            const int digits = font.font.value(4) == "8" ? 2 : 1;
            for (int y = 0; y < glyph.h && i + 1 < lines.size(); ++y) {
                const QString row = lines[++i];
                for (int x = 0; x + digits <= row.size(); x += digits)
                    glyph.levels.push_back(row.mid(x, digits).toInt(nullptr, 16));
            }
            font.glyphs[code] = glyph;
        }
    }
    return font;
}

// The glyph as LVGL must give it back: advance in 1/16 px, the box, its offsets (the
// bottom above the baseline) and each pixel's level.
ReadGlyph Expected(const InkGlyph &glyph, int bpp) {
    ReadGlyph expected;
    expected.adv16 = glyph.xAdvance * 16LL;
    if (glyph.width == 0 || glyph.height == 0)
        return expected;
    expected.w = glyph.width;
    expected.h = glyph.height;
    expected.ox = glyph.xOffset;
    expected.oy = -(glyph.yOffset + glyph.height);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            expected.levels.push_back(QuantiseLevel(glyph.Coverage(x, y), bpp));
    return expected;
}

std::vector<char32_t> CodesOf(const std::vector<InkGlyph> &glyphs) {
    std::vector<char32_t> codes;
    for (const InkGlyph &glyph : glyphs)
        codes.push_back(glyph.code);
    return codes;
}

// Compares every glyph the reader gave with the core's; a few differences are named.
void ExpectGlyphs(const ReadFont &read, const std::vector<InkGlyph> &glyphs, int bpp) {
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    int wrong = 0;
    for (const InkGlyph &glyph : glyphs) {
        const auto found = read.glyphs.find(glyph.code);
        const bool same =
            found != read.glyphs.end() && found->second && *found->second == Expected(glyph, bpp);
        if (!same && ++wrong <= 5)
            ADD_FAILURE() << "glyph U+" << std::hex << uint(glyph.code) << " differs";
    }
    EXPECT_EQ(wrong, 0);
}

struct Depth {
    int bpp;
    LvglCompression compression;
    int format; // what the reader must see
};
const Depth kDepths[] = {
    {1, LvglCompression::None, 0}, {2, LvglCompression::None, 0},
    {2, LvglCompression::Rle, 2},  {2, LvglCompression::RlePrefilter, 1},
    {3, LvglCompression::None, 1}, {3, LvglCompression::Rle, 2},
    {4, LvglCompression::None, 0}, {4, LvglCompression::RlePrefilter, 1},
    {8, LvglCompression::None, 0},
};

// The core's own pictures of the characters, and the reader's glyphs placed as LVGL
// places them: the same ink, pixel for pixel.
TEST(LvglFont, BothFormatsReadBackAsTheRasterisersGlyphsAtEveryDepth) {
    const RenderSettings settings = CjkSettings();
    const std::vector<InkGlyph> glyphs = DrawGlyphs(kLatin + kCjk, settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    QTemporaryDir dir;
    const QString binReader = BuildReader(dir, {}, {});
    const std::vector<char32_t> codes = CodesOf(glyphs);
    for (const Depth &depth : kDepths) {
        SCOPED_TRACE(depth.bpp * 10 + depth.format);
        const LvglOptions options{depth.bpp, depth.compression};
        const QString reader =
            BuildReader(dir, LvglFontSource(glyphs, Facts(info), options), "test_font");
        ASSERT_TRUE(
            WriteFileBytes(dir.filePath("font.bin"), LvglBinFont(glyphs, Facts(info), options)));
        for (const ReadFont &read : {Read(reader, {"c"}, codes),
                                     Read(binReader, {"bin", dir.filePath("font.bin")}, codes)}) {
            ExpectGlyphs(read, glyphs, depth.bpp);
            EXPECT_EQ(read.font.value(4).toInt(), depth.bpp);
            EXPECT_EQ(read.font.value(5).toInt(), depth.format);
            // The line holds the font's ascent and descent; the base line is the descent.
            EXPECT_GE(read.font.value(0).toInt(), info.ascent + info.descent);
            EXPECT_EQ(read.font.value(1).toInt(), info.descent);
        }
    }

    // The ink at the pen on the baseline is the rasteriser's picture of the character.
    std::vector<char32_t> withAbsent = codes;
    withAbsent.push_back(U'e');
    withAbsent.push_back(U'丁');
    const ReadFont read = Read(
        BuildReader(dir, LvglFontSource(glyphs, Facts(info), {4, LvglCompression::RlePrefilter}),
                    "test_font"),
        {"c"}, withAbsent);
    EXPECT_EQ(read.mapKinds, (std::set<int>{0, 2, 3}));
    const int ascent = QFontMetrics(RenderingFont(settings.font)).ascent();
    for (const InkGlyph &glyph : glyphs) {
        RenderSettings at = settings;
        at.autoSize = false;
        at.offsetX = 20;
        at.offsetY = 20;
        at.width = 80;
        at.height = 80;
        WorkPicture picture;
        picture.ToMonochrome();
        RenderText(QString::fromUcs4(&glyph.code, 1), at, picture);
        std::set<std::pair<int, int>> core, lvgl;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                if (picture.GetPixel(x, y) == 0)
                    core.insert({x, y});
        const ReadGlyph &g = *read.glyphs.at(glyph.code);
        const int top = 20 + ascent - (g.oy + g.h); // the box's top, y down
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                if (g.levels[size_t(y * g.w + x)] != 0)
                    lvgl.insert({20 + g.ox + x, top + y});
        EXPECT_EQ(lvgl, core) << "U+" << std::hex << uint(glyph.code);
    }
    EXPECT_EQ(read.glyphs.at(U'e'), std::nullopt);
    EXPECT_EQ(read.glyphs.at(U'丁'), std::nullopt);
}

// Over two thousand CJK glyphs of GB2312 with its symbols: ids past a byte, many maps
// of every kind the sizes call for, and the codes between them found in none.
TEST(LvglFont, ALargeCjkSetCrossesEveryMapBoundary) {
    const RenderSettings settings = CjkSettings();
    std::vector<char32_t> all = ListCodePoints(LoadGb2312List());
    ASSERT_GT(all.size(), 3000u);
    QString list;
    for (size_t i = 0; i < 3000; ++i)
        list += QString::fromUcs4(&all[i], 1);
    const std::vector<InkGlyph> glyphs = DrawGlyphs(list, settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    std::vector<char32_t> codes = CodesOf(glyphs);
    std::set<char32_t> present(codes.begin(), codes.end());
    std::vector<char32_t> absent;
    for (const char32_t code : present)
        if (!present.count(code + 1) && absent.size() < 200)
            absent.push_back(code + 1);
    codes.insert(codes.end(), absent.begin(), absent.end());

    const std::vector<LvglCmap> cmaps = PlanLvglCmaps(glyphs);
    EXPECT_GT(cmaps.size(), 3u);
    QTemporaryDir dir;
    const QString binReader = BuildReader(dir, {}, {});
    for (const Depth &depth : {kDepths[0], kDepths[7]}) {
        SCOPED_TRACE(depth.bpp);
        const LvglOptions options{depth.bpp, depth.compression};
        const QString reader =
            BuildReader(dir, LvglFontSource(glyphs, Facts(info), options), "test_font");
        ASSERT_TRUE(
            WriteFileBytes(dir.filePath("font.bin"), LvglBinFont(glyphs, Facts(info), options)));
        for (const ReadFont &read : {Read(reader, {"c"}, codes),
                                     Read(binReader, {"bin", dir.filePath("font.bin")}, codes)}) {
            ExpectGlyphs(read, glyphs, depth.bpp);
            EXPECT_EQ(read.maps, int(cmaps.size()));
            EXPECT_TRUE(read.mapKinds.count(int(LvglCmapType::Format0Tiny)));
            EXPECT_TRUE(read.mapKinds.count(int(LvglCmapType::SparseTiny)));
            for (const char32_t code : absent)
                EXPECT_EQ(read.glyphs.at(code), std::nullopt) << "U+" << std::hex << uint(code);
        }
    }
}

// A glyph of the given coverages (rows top first), for grey levels and long runs.
InkGlyph GreyGlyph(char32_t code, int width, int height, int (*coverage)(int x, int y)) {
    InkGlyph glyph;
    glyph.code = code;
    glyph.width = width;
    glyph.height = height;
    glyph.yOffset = -height;
    glyph.xAdvance = width + 1;
    glyph.rows.assign(size_t(RowBytes(width)) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int c = coverage(x, y);
            glyph.coverage.push_back(uint8_t(c));
            if (c >= 128)
                glyph.rows[size_t(y * RowBytes(width) + x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    return glyph;
}

// Grey coverages keep their levels at every depth, and runs of every length the
// run-length code treats apart (a bit each, the 6-bit count, its overflow) come back.
TEST(LvglFont, GreyLevelsAndLongRunsComeBackExactly) {
    const std::vector<InkGlyph> glyphs = {
        GreyGlyph(U'A', 37, 5, [](int x, int y) { return (x * 7 + y * 31) % 256; }),
        GreyGlyph(U'B', 200, 3, [](int, int) { return 255; }),
        // Runs of 1 to 80 pixels, each of its own level.
        GreyGlyph(U'C', 97, 7, [](int x, int y) { return ((x * y / 11) % 2) * 255; }),
        GreyGlyph(U'D', 130, 2, [](int x, int y) { return x < 12 + y * 53 ? 0 : 170; }),
        GreyGlyph(U'E', 1, 1, [](int, int) { return 255; }),
    };
    InkFontInfo info;
    info.family = "Test";
    info.pixelSize = 16;
    info.ascent = 12;
    info.descent = 4;
    info.lineSpacing = 16;
    QTemporaryDir dir;
    const QString binReader = BuildReader(dir, {}, {});
    for (const Depth &depth : kDepths) {
        SCOPED_TRACE(depth.bpp * 10 + depth.format);
        const LvglOptions options{depth.bpp, depth.compression};
        const QString reader =
            BuildReader(dir, LvglFontSource(glyphs, Facts(info), options), "test_font");
        ASSERT_TRUE(
            WriteFileBytes(dir.filePath("font.bin"), LvglBinFont(glyphs, Facts(info), options)));
        ExpectGlyphs(Read(reader, {"c"}, CodesOf(glyphs)), glyphs, depth.bpp);
        ExpectGlyphs(Read(binReader, {"bin", dir.filePath("font.bin")}, CodesOf(glyphs)), glyphs,
                     depth.bpp);
    }
}

TEST(LvglFont, TheSourceBuildsWithGccClangAndGxxAgainstLvgl8And9) {
    const RenderSettings settings = CjkSettings();
    const std::vector<InkGlyph> glyphs = DrawGlyphs(kLatin + kCjk, settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    QTemporaryDir dir;
    for (const LvglCompression compression : {LvglCompression::None, LvglCompression::Rle}) {
        const QByteArray source = LvglFontSource(glyphs, Facts(info), {2, compression});
        for (const Compiler &compiler : kCompilers)
            for (const char *major : {"8", "9"}) {
                SCOPED_TRACE(std::string(compiler.name) + " LVGL " + major);
                const Outcome built =
                    CompileFont(dir, source, compiler,
                                {QStringLiteral("STAND_IN_LVGL_MAJOR=") + major,
                                 "LV_USE_FONT_COMPRESSED=1", "LV_USE_USER_DATA=0"});
                EXPECT_EQ(built.status, 0) << built.err.toStdString();
            }
        // Compressed glyphs that LVGL was built without decoding stop the build.
        const Outcome without = CompileFont(dir, source, kCompilers[0], {});
        if (compression == LvglCompression::None) {
            EXPECT_EQ(without.status, 0) << without.err.toStdString();
        } else {
            EXPECT_NE(without.status, 0);
            EXPECT_TRUE(without.err.contains("set LV_USE_FONT_COMPRESSED to 1"))
                << without.err.toStdString();
        }
    }
}

// The synthetic glyphs' font, its lines 18 px apart.
InkFontInfo SmallInfo() {
    return TestFontInfo(18);
}

// Each field at the default descriptor's edge, one beyond it (the larger descriptor,
// said in the file, which then builds only for LV_FONT_FMT_TXT_LARGE and reads back),
// and beyond the larger one (refused, naming glyph, field and value).
TEST(LvglFontFields, EveryLimitIsCheckedNeverWrapped) {
    std::vector<InkGlyph> megabyte; // 18 glyphs of 65,025 bytes at 8 bits: past 1 MB
    for (char32_t code = 0x4E00; code < 0x4E00 + 18; ++code)
        megabyte.push_back(Box(code, 255, 255, 0, -255, 255));
    const struct {
        std::vector<InkGlyph> glyphs;
        int bpp;
        const char *outcome; // "default", "large", or the refusal
    } cases[] = {
        {{Box(U'A', 255, 255, -128, -128, 255)}, 1, "default"},
        {{Box(U'A', 1, 1, 127, -128, 255)}, 1, "default"}, // ofs_y = 127
        {{Box(U'A', 256, 1)}, 1, "large"},
        {{Box(U'A', 1, 256, 0, -256)}, 1, "large"},
        {{Box(U'A', 1, 1, 0, 0, 256)}, 1, "large"},
        {{Box(U'A', 1, 1, -129)}, 1, "large"},
        {{Box(U'A', 1, 1, 0, 128)}, 1, "large"}, // ofs_y = -129
        {megabyte, 8, "large"},
        {{Box(U'中', 65536, 1)},
         1,
         "glyph U+4E2D '中' as an LVGL font: box_w 65536 is outside 0..65535"},
        {{Box(U'A', 1, 1, -32769)}, 1, "glyph U+0041 'A' as an LVGL font: ofs_x -32769 is outside"},
        {{Box(U'A', 1, 1, 0, 32768)}, 1, "ofs_y -32769 is outside -32768..32767"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.outcome);
        const std::string outcome = c.outcome;
        QByteArray source;
        try {
            source = LvglFontSource(c.glyphs, Facts(SmallInfo()), {c.bpp, LvglCompression::None});
            LvglBinFont(c.glyphs, Facts(SmallInfo()), {c.bpp, LvglCompression::None});
        } catch (const CoreError &error) {
            EXPECT_NE(std::string(error.what()).find(outcome), std::string::npos) << error.what();
            continue;
        }
        ASSERT_TRUE(outcome == "default" || outcome == "large") << "written";
        const bool large = outcome == "large";
        EXPECT_EQ(source.contains("needs LV_FONT_FMT_TXT_LARGE 1"), large);
        const Outcome plain = CompileFont(dir, source, kCompilers[0], {});
        EXPECT_EQ(plain.status == 0, !large) << plain.err.toStdString();
        if (large) {
            EXPECT_TRUE(plain.err.contains("set LV_FONT_FMT_TXT_LARGE to 1"))
                << plain.err.toStdString();
        }
        const QStringList defines{large ? "LV_FONT_FMT_TXT_LARGE=1" : "LV_FONT_FMT_TXT_LARGE=0"};
        ExpectGlyphs(Read(BuildReader(dir, source, "test_font", defines), {"c"}, CodesOf(c.glyphs)),
                     c.glyphs, c.bpp);
    }

    // Depths and compression LVGL cannot read, no glyphs, codes out of order or twice, in
    // either form; and more glyphs than its 16-bit ids.
    const std::vector<InkGlyph> one = {Box(U'A', 2, 2)};
    const struct {
        std::vector<InkGlyph> glyphs;
        LvglOptions options;
        const char *message;
    } refusals[] = {
        {one, {5, LvglCompression::None}, "bpp 5 is outside 1..8"},
        {one, {1, LvglCompression::RlePrefilter}, "at 2, 3 and 4 bits a pixel only, not at 1"},
        {one, {8, LvglCompression::Rle}, "at 2, 3 and 4 bits a pixel only, not at 8"},
        {{}, {}, "needs at least one glyph"},
        {{Box(U'B', 2, 2), Box(U'A', 2, 2)}, {}, "ascending code order, each code once"},
        {{Box(U'A', 2, 2), Box(U'A', 2, 2)}, {}, "ascending code order, each code once"},
    };
    for (const auto &r : refusals)
        for (const bool binary : {false, true}) {
            try {
                if (binary)
                    LvglBinFont(r.glyphs, Facts(SmallInfo()), r.options);
                else
                    LvglFontSource(r.glyphs, Facts(SmallInfo()), r.options);
                ADD_FAILURE() << r.message;
            } catch (const CoreError &error) {
                EXPECT_NE(std::string(error.what()).find(r.message), std::string::npos)
                    << error.what();
            }
        }
    std::vector<InkGlyph> many(65536);
    for (size_t i = 0; i < many.size(); ++i)
        many[i].code = char32_t(0x10000 + i);
    EXPECT_THROW(PlanLvglCmaps(many), CoreError);
    many.pop_back();
    EXPECT_NO_THROW(PlanLvglCmaps(many));
}

TEST(LvglFontName, TheOutputFileNamesAFontCCanDeclare) {
    const std::pair<const char *, const char *> cases[] = {
        {"/tmp/my-font.c", "my_font"},
        {"ui.font 16.c", "ui_font_16"},
        {"3x5.c", "font_3x5"},
        {"int.c", "int_font"},
        {".c", "font"},
        {"字体.c", "__"},
    };
    for (const auto &[path, name] : cases)
        EXPECT_EQ(LvglFontName(QString::fromUtf8(path)), name) << path;
}

// The run from a list: both outputs through the library run, on any thread count.
TEST(MakeFontFile, LvglFontsFromARunAreTheWritersBytes) {
    const QString list = kCjk + QStringLiteral("\r\n") + kLatin;
    QTemporaryDir dir;
    for (const FontFileKind kind : {FontFileKind::LvglC, FontFileKind::LvglBin}) {
        FontFileRun run;
        run.kind = kind;
        run.cell.render = CjkSettings();
        run.lvgl = {4, LvglCompression::RlePrefilter};
        run.threads = 2;
        run.path = dir.filePath(kind == FontFileKind::LvglC ? "cjk-16.c" : "cjk.bin");
        LibRunHooks hooks;
        hooks.list = [&list] { return list; };
        WorkPicture picture;
        picture.ToMonochrome();
        const FontFileResult result = MakeFontFile(run, hooks, picture);
        const std::vector<InkGlyph> glyphs = DrawGlyphs(list, run.cell.render);
        EXPECT_EQ(result.glyphs, int(glyphs.size()));
        const QByteArray bytes = FileBytes(run.path);
        EXPECT_EQ(bytes, FontFileBytes(glyphs, run));
        if (kind == FontFileKind::LvglC) {
            EXPECT_TRUE(bytes.contains("LV_FONT_DECLARE(cjk_16)"));
        }
    }
    // A depth LVGL cannot read is refused before anything is drawn or written.
    FontFileRun bad;
    bad.kind = FontFileKind::LvglC;
    bad.lvgl = {1, LvglCompression::Rle};
    bad.path = dir.filePath("bad.c");
    EXPECT_THROW(FontFileSink sink(bad), CoreError);
    EXPECT_FALSE(QFile::exists(bad.path));
}

// ---- The core's readers (lvgl_reader.h) ----

// What the core's reader gives of a glyph, in the terms of lvgl_read.c; every coverage
// must be the spread of its level.
ReadGlyph AsRead(const DisplayGlyph &glyph, int bpp) {
    ReadGlyph read{glyph.xAdvance * 16LL,           glyph.width, glyph.height, glyph.xOffset,
                   -(glyph.yOffset + glyph.height), {}};
    for (const uint8_t coverage : glyph.coverage) {
        const int level = QuantiseLevel(coverage, bpp);
        EXPECT_EQ(coverage, SpreadLevel(level, bpp));
        read.levels.push_back(level);
    }
    return read;
}

// The reader's glyphs are the core's, in code order, level for level.
void ExpectCoreRead(const DisplayFont &font, const std::vector<InkGlyph> &glyphs, int bpp) {
    EXPECT_EQ(font.bpp, bpp);
    ASSERT_EQ(font.glyphs.size(), glyphs.size());
    int wrong = 0;
    for (size_t i = 0; i < glyphs.size(); ++i)
        if ((font.glyphs[i].code != glyphs[i].code ||
             !(AsRead(font.glyphs[i], bpp) == Expected(glyphs[i], bpp))) &&
            ++wrong <= 5)
            ADD_FAILURE() << "glyph U+" << std::hex << uint(glyphs[i].code) << " differs";
    EXPECT_EQ(wrong, 0);
}

TEST(LvglReader, BothFormatsGiveTheCoresGlyphsAtEveryDepth) {
    const RenderSettings settings = CjkSettings();
    std::vector<InkGlyph> glyphs = DrawGlyphs(kLatin + kCjk, settings);
    // Grey coverages and runs of every length besides the rasteriser's glyphs.
    glyphs.push_back(
        GreyGlyph(0x1F600, 37, 5, [](int x, int y) { return (x * 7 + y * 31) % 256; }));
    glyphs.push_back(
        GreyGlyph(0x1F601, 130, 2, [](int x, int y) { return x < 12 + y * 53 ? 0 : 170; }));
    const InkFontInfo info = InkFontInfoOf(settings.font);
    const LvglMetrics metrics = LvglMetricsOf(glyphs, info, -2, 1);
    for (const Depth &depth : kDepths) {
        SCOPED_TRACE(depth.bpp * 10 + depth.format);
        const LvglOptions options{depth.bpp, depth.compression};
        for (const DisplayFont &font :
             {ReadLvglSourceFont(LvglFontSource(glyphs, Facts(info), options)),
              ReadLvglBinFont(LvglBinFont(glyphs, Facts(info), options))}) {
            ExpectCoreRead(font, glyphs, depth.bpp);
            EXPECT_EQ(font.lineHeight, metrics.lineHeight);
            EXPECT_EQ(font.ascent, metrics.lineHeight - metrics.baseLine);
        }
    }
}

// Thousands of GB2312 glyphs over many maps of every kind, at 4 bits compressed: the
// core's readers, and lvgl_read.c on the same binary file, say the same of each code.
TEST(LvglReader, ALargeCjkSetAgreesWithTheTestReader) {
    const RenderSettings settings = CjkSettings();
    const std::vector<char32_t> all = ListCodePoints(LoadGb2312List());
    QString list;
    for (size_t i = 0; i < all.size() && i < 3000; ++i)
        list += QString::fromUcs4(&all[i], 1);
    const std::vector<InkGlyph> glyphs = DrawGlyphs(list, settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    const LvglOptions options{4, LvglCompression::RlePrefilter};
    const QByteArray bin = LvglBinFont(glyphs, Facts(info), options);
    const DisplayFont font = ReadLvglBinFont(bin);
    ExpectCoreRead(font, glyphs, 4);
    ExpectCoreRead(ReadLvglSourceFont(LvglFontSource(glyphs, Facts(info), options)), glyphs, 4);

    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath("font.bin"), bin));
    const ReadFont read =
        Read(BuildReader(dir, {}, {}), {"bin", dir.filePath("font.bin")}, CodesOf(glyphs));
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_EQ(read.font.value(0).toInt(), font.lineHeight);
    EXPECT_EQ(read.font.value(0).toInt() - read.font.value(1).toInt(), font.ascent);
    for (const DisplayGlyph &glyph : font.glyphs)
        EXPECT_TRUE(read.glyphs.at(glyph.code) && *read.glyphs.at(glyph.code) == AsRead(glyph, 4))
            << "U+" << std::hex << uint(glyph.code);
}

// A source as a person or another tool may write it: designated initialisers in any
// order, LVGL's constant names, a sparse map with its own ids and a format 0 map whose
// ids start past 0; the reader follows the font's .dsc whatever the arrays are called.
TEST(LvglReader, ReadsDesignatedInitialisersAndEveryMapKind) {
    const QByteArray source = R"(
#include "lvgl.h"
static const uint8_t bits[] = { 0xF0u, /* 1 bit: A is 2 x 2 */ 0x90, 0x00 };
static const lv_font_fmt_txt_glyph_dsc_t descs[] = {
    {.bitmap_index = 0, .adv_w = 0},
    {.ofs_y = -1, .ofs_x = 1, .box_h = 2, .box_w = 2, .adv_w = 56, .bitmap_index = 0},
    {.bitmap_index = 1, .adv_w = 64, .box_w = 2, .box_h = 2, .ofs_x = 0, .ofs_y = 3},
};
static const uint16_t sparse_codes[] = {0x0, 0x10};
static const uint16_t sparse_ids[] = {1, 0};
static const uint8_t full_ids[] = {0, 0, 1};
static const lv_font_fmt_txt_cmap_t maps[] = {
    {.range_start = 0x41, .range_length = 3, .glyph_id_start = 1, .unicode_list = NULL,
     .glyph_id_ofs_list = full_ids, .list_length = 3, .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL},
    {.range_start = 0x4E00, .range_length = 17, .glyph_id_start = 1,
     .unicode_list = sparse_codes, .glyph_id_ofs_list = sparse_ids, .list_length = 2,
     .type = LV_FONT_FMT_TXT_CMAP_SPARSE_FULL},
};
static const lv_font_fmt_txt_dsc_t font_dsc = {
    .glyph_bitmap = bits, .glyph_dsc = descs, .cmaps = maps, .kern_dsc = NULL,
    .kern_scale = 0, .cmap_num = 2, .bpp = 1, .kern_classes = 0,
    .bitmap_format = LV_FONT_FMT_TXT_PLAIN,
};
const lv_font_t my_font = {
    .dsc = &font_dsc, .line_height = 12, .base_line = 3,
};
)";
    const DisplayFont font = ReadLvglSourceFont(source);
    EXPECT_EQ(font.lineHeight, 12);
    EXPECT_EQ(font.ascent, 9);
    // A (offset 0 of the format 0 map: glyph 1), C (offset 1: glyph 2), U+4E00 (glyph 2),
    // U+4E10 (glyph 1); B's 0 is no glyph.
    std::vector<char32_t> codes;
    for (const DisplayGlyph &glyph : font.glyphs)
        codes.push_back(glyph.code);
    EXPECT_EQ(codes, (std::vector<char32_t>{U'A', U'C', 0x4E00, 0x4E10}));
    const DisplayGlyph &a = font.glyphs[0];
    EXPECT_EQ(a.xAdvance, 4); // 56/16 rounded
    EXPECT_EQ(a.xOffset, 1);
    EXPECT_EQ(a.yOffset, -1);
    EXPECT_EQ(a.coverage, (std::vector<uint8_t>{255, 255, 255, 255}));
    const DisplayGlyph &c = font.glyphs[1];
    EXPECT_EQ(c.yOffset, -5);
    EXPECT_EQ(c.coverage, (std::vector<uint8_t>{255, 0, 0, 255}));
}

// One glyph given to every code of a map: the pixels read out are bounded, not only the
// file's size.
TEST(LvglReader, GlyphsSharedByManyCodesAreBounded) {
    QByteArray ids, bitmap;
    for (int i = 0; i < 65535; ++i)
        ids += "1,";
    for (int i = 0; i < 8200; ++i)
        bitmap += "0,";
    const QByteArray source =
        "static const uint8_t b[] = {" + bitmap +
        "};\n"
        "static const lv_font_fmt_txt_glyph_dsc_t g[] = {{0}, {0, 256, 255, 255, 0, 0}};\n"
        "static const uint8_t ids[] = {" +
        ids +
        "};\n"
        "static const lv_font_fmt_txt_cmap_t m[] = {{0x10000, 65535, 0, NULL, ids, 65535, 0}};\n"
        "static const lv_font_fmt_txt_dsc_t d = {.glyph_bitmap = b, .glyph_dsc = g, .cmaps = m,\n"
        "    .cmap_num = 1, .bpp = 1, .bitmap_format = 0};\n"
        "const lv_font_t f = {.line_height = 255, .base_line = 0, .dsc = &d};\n";
    try {
        ReadLvglSourceFont(source);
        ADD_FAILURE() << "read";
    } catch (const CoreError &error) {
        EXPECT_NE(std::string(error.what()).find("its glyphs hold more than"), std::string::npos)
            << error.what();
    }
}

// Malformed fonts: every shortened binary font and source, and a table of broken fields,
// end in CoreError naming what is wrong (never a crash or a read out of bounds).
TEST(LvglReader, MalformedFontsAreErrorsNamingTheFault) {
    const std::vector<InkGlyph> glyphs = {
        GreyGlyph(U'A', 9, 5, [](int x, int y) { return (x * 40 + y * 70) % 256; }),
        GreyGlyph(U'B', 30, 3, [](int, int) { return 255; }),
        GreyGlyph(0x4E2D, 4, 4, [](int x, int) { return x * 80; })};
    InkFontInfo info = SmallInfo();
    const LvglOptions options{4, LvglCompression::RlePrefilter};
    const QByteArray bin = LvglBinFont(glyphs, Facts(info), options);
    const QByteArray source = LvglFontSource(glyphs, Facts(info), options);
    for (int size = 0; size < bin.size(); ++size)
        EXPECT_THROW(ReadLvglBinFont(bin.left(size)), CoreError) << size;
    // Up to the end of the lv_font_t (only the closing pragma follows it).
    const int fontEnd = source.lastIndexOf("};");
    for (int size = 0; size <= fontEnd; size += 5)
        EXPECT_THROW(ReadLvglSourceFont(source.left(size)), CoreError) << size;

    const auto patched = [](QByteArray bytes, int at, char value) {
        bytes[at] = value;
        return bytes;
    };
    const int cmap = 48, loca = cmap + int(uint8_t(bin[cmap])) + 256 * uint8_t(bin[cmap + 1]);
    const struct {
        QByteArray bytes;
        const char *message;
    } bins[] = {
        {patched(bin, 4, 'x'), "the table at byte 0 is 'xead', not 'head'"},
        {patched(bin, 37, 5), "5 bits a pixel"},
        {patched(bin, 41, 3), "compression 3"},
        {patched(bin, cmap + 12 + 14, 7), "character map 0 is of kind 7"},
        {patched(bin, cmap + 4, 'k'), "not 'cmap'"},
        {patched(bin, loca + 8, 1), "is glyph"},                  // fewer glyphs than the maps name
        {patched(bin, 39, 20), "glyph 0 ends inside its header"}, // wider box fields
        {patched(bin, 41, 0), "runs past its data"}, // compressed bitmaps read as plain
    };
    for (const auto &b : bins)
        try {
            ReadLvglBinFont(b.bytes);
            ADD_FAILURE() << "read: " << b.message;
        } catch (const CoreError &error) {
            EXPECT_NE(std::string(error.what()).find(b.message), std::string::npos) << error.what();
        }

    const auto replaced = [&source](const QByteArray &from, const char *to) {
        EXPECT_TRUE(source.contains(from)) << from.toStdString();
        return QByteArray(source).replace(from, to);
    };
    const QByteArray maps =
        ".cmap_num = " + QByteArray::number(qulonglong(PlanLvglCmaps(glyphs).size()));
    const QByteArray kind = source.contains("CMAP_SPARSE_TINY}")
                                ? "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY}"
                                : "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY}";
    const struct {
        QByteArray source;
        const char *message;
    } sources[] = {
        {replaced("const lv_font_t test_font =", "const lv_font_x test_font ="),
         "defines no lv_font_t"},
        {replaced(".dsc = &test_font_dsc", ".dsc = &other_dsc"),
         "names 'other_dsc', which the source does not define"},
        {replaced(".bpp = 4", ".bpp = 5"), ".bpp is 5"},
        {replaced(".bpp = 4", ".bpp = four"), "'four' is not a number"},
        {replaced(maps, ".cmap_num = 9"), ".cmap_num says 9"},
        {replaced("    0x00 /* LVGL", "    0x100 /* LVGL"), "is 256, outside 0..255"},
        {replaced("{0, 0, 0, 0, 0, 0}, /* id 0", "{0, 0, 0, 0, 0, 0} /* id 0"),
         "test_font_glyphs[0].ofs_y is not a number"},
        {replaced(kind, "9}"), ".type is 9, outside 0..3"},
    };
    for (const auto &s : sources)
        try {
            ReadLvglSourceFont(s.source);
            ADD_FAILURE() << "read: " << s.message;
        } catch (const CoreError &error) {
            EXPECT_NE(std::string(error.what()).find(s.message), std::string::npos) << error.what();
        }
}

} // namespace
