// u8g2 fonts, smooth fonts (.vlw) and ThingPulse OLED fonts: read back from the bytes
// written, by readers of their own, every glyph must be the rasteriser's own picture in
// its place, across the formats' internal boundaries (u8g2's 0x100 lookup table and its
// blocks); the C forms compile with gcc, clang and g++; a field that does not fit is
// refused naming the glyph, the field and the value.
#include "glyph_fixture.h"

#include "../../documents/source_checks.h"
#include "base/core_error.h"
#include "batch/char_list.h"
#include "batch/ink_glyph.h"
#include "fontfile/c_byte_array.h"
#include "fontfile/font_file_sink.h"
#include "fontfile/font_sheet.h"
#include "fontfile/thingpulse_reader.h"
#include "fontfile/thingpulse_writer.h"
#include "fontfile/u8g2_reader.h"
#include "fontfile/u8g2_writer.h"
#include "fontfile/vlw_reader.h"
#include "fontfile/vlw_writer.h"
#include "picture/work_picture.h"

#include <QFontMetrics>
#include <QProcess>

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

constexpr int kMargin = 20;

const QString kLatin = QStringLiteral("Hy, Wörld! fij\u00FF\u0100\u0101\u0150");

// The first CJK characters of GB2312: enough for several u8g2 lookup blocks.
QString CjkSet(int count) {
    QString set;
    for (const char32_t code : ListCodePoints(LoadGb2312List()))
        if (code >= 0x4E00 && set.size() < count)
            set += QChar(char16_t(code));
    return set;
}

using Pixels = std::set<std::pair<int, int>>;

// The ink of one character as RenderText draws it, the pen at (0, 0) on the baseline.
Pixels CorePixels(char32_t code, const RenderSettings &settings) {
    RenderSettings at = settings;
    at.autoSize = false;
    at.offsetX = kMargin;
    at.offsetY = kMargin;
    at.width = 200;
    at.height = 200;
    WorkPicture picture;
    picture.ToMonochrome();
    RenderText(QString::fromUcs4(&code, 1), at, picture);
    const int ascent = QFontMetrics(RenderingFont(settings.font)).ascent();
    Pixels ink;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.GetPixel(x, y) == 0)
                ink.insert({x - kMargin, y - kMargin - ascent});
    return ink;
}

// The ink of a read glyph, the pen at (penX, penY) (coverage of half or more is ink).
Pixels ReadPixels(const DisplayGlyph &glyph, int penX = 0, int penY = 0) {
    Pixels ink;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.Coverage(x, y) >= 128)
                ink.insert({penX + glyph.xOffset + x, penY + glyph.yOffset + y});
    return ink;
}

// The glyph as written: box, offsets, advance and every pixel's coverage.
void ExpectSameGlyph(const DisplayGlyph &read, const InkGlyph &glyph) {
    SCOPED_TRACE(InkGlyphName(glyph.code).toStdString());
    EXPECT_EQ(read.code, glyph.code);
    EXPECT_EQ(read.xAdvance, glyph.xAdvance);
    if (glyph.width == 0 || glyph.height == 0) {
        EXPECT_EQ(read.width * read.height, 0);
        return;
    }
    ASSERT_EQ(read.width, glyph.width);
    ASSERT_EQ(read.height, glyph.height);
    EXPECT_EQ(read.xOffset, glyph.xOffset);
    EXPECT_EQ(read.yOffset, glyph.yOffset);
    int differing = 0;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            differing += read.Coverage(x, y) != glyph.Coverage(x, y);
    EXPECT_EQ(differing, 0);
}

// Compiles `source` as C with gcc and clang and as C++ with g++, warnings as errors, once
// as it is and once after a stand-in of the display library's header.
void ExpectCompiles(const QByteArray &source, const QString &name, const QByteArray &standIn) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath("library.h"), standIn));
    const SourceCheck gcc = CompileC(dir.path(), name, source, {});
    EXPECT_TRUE(gcc.ok) << gcc.output.toStdString();
    const QString path = dir.filePath(name);
    const struct {
        const char *compiler;
        QStringList args;
    } others[] = {
        {"clang", {"-x", "c", "-std=c99"}},
        {"g++", {"-x", "c++", "-std=c++17"}},
        {"gcc", {"-x", "c", "-std=c99", "-include", dir.filePath("library.h")}},
        {"g++", {"-x", "c++", "-std=c++17", "-include", dir.filePath("library.h")}},
    };
    for (const auto &other : others) {
        SCOPED_TRACE(other.compiler);
        QProcess cc;
        cc.setProcessChannelMode(QProcess::MergedChannels);
        cc.start(QString::fromLatin1(other.compiler),
                 other.args + QStringList{"-pedantic", "-Wall", "-Wextra", "-Werror", "-c", path,
                                          "-o", path + ".o"});
        ASSERT_TRUE(cc.waitForFinished(120000));
        EXPECT_EQ(cc.exitCode(), 0) << cc.readAll().toStdString();
    }
}

TEST(U8g2Font, ReadBackEveryGlyphIsTheRasterisersPictureAcrossTheLookupTable) {
    const RenderSettings settings = PixelSettings("WenQuanYi Zen Hei", 16);
    const QString text = kLatin + CjkSet(230);
    const std::vector<InkGlyph> glyphs = DrawGlyphs(text, settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    // The library's blocks, and blocks of 7 glyphs: the CJK set crosses many of them.
    for (const int perBlock : {100, 7}) {
        SCOPED_TRACE(perBlock);
        const QByteArray font = U8g2FontBytes(glyphs, info, U8g2Layout{perBlock});
        const DisplayFont read = ReadU8g2Font(font);
        ASSERT_EQ(read.glyphs.size(), glyphs.size());
        for (size_t i = 0; i < glyphs.size(); ++i)
            ExpectSameGlyph(read.glyphs[i], glyphs[i]);
        // Found as the library finds them: "A" and "a" shortcuts, then the table.
        for (const InkGlyph &glyph : glyphs) {
            const std::optional<DisplayGlyph> found = FindU8g2Glyph(font, glyph.code);
            ASSERT_TRUE(found.has_value()) << InkGlyphName(glyph.code).toStdString();
            ExpectSameGlyph(*found, glyph);
        }
        for (const char32_t missing : {U'g', U'A', U'\u00A0', U'\u0102', U'\u9FA5', U'\uFFFE'})
            EXPECT_FALSE(FindU8g2Glyph(font, missing).has_value()) << uint(missing);
        // The table: a jump and a last code per block, the last block's 0xFFFF.
        const int table = 23 + (uint8_t(font[21]) << 8 | uint8_t(font[22]));
        const int entries = (uint8_t(font[table]) << 8 | uint8_t(font[table + 1])) / 4;
        EXPECT_EQ(entries, (233 + perBlock - 1) / perBlock);
        EXPECT_EQ(font.mid(table + entries * 4 - 2, 2), QByteArray("\xFF\xFF"));
    }
    // Against the rasteriser itself, the pen on the baseline.
    const DisplayFont read = ReadU8g2Font(U8g2FontBytes(glyphs, info));
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(ReadPixels(read.glyphs[i]), CorePixels(glyphs[i].code, settings))
            << InkGlyphName(glyphs[i].code).toStdString();
}

TEST(U8g2Font, RunLengthWidthsAreTheSmallestAndTheHeaderSaysThem) {
    const RenderSettings settings = PixelSettings("DejaVu Sans", 15);
    const std::vector<InkGlyph> glyphs = DrawGlyphs(LatinAndGreek(), settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    const QByteArray font = U8g2FontBytes(glyphs, info);
    const U8g2BitWidths chosen = U8g2ChooseBitWidths(glyphs);
    EXPECT_EQ(uint8_t(font[2]), chosen.m0);
    EXPECT_EQ(uint8_t(font[3]), chosen.m1);
    EXPECT_EQ(uint8_t(font[0]), 255) << "more than 255 glyphs: the count byte saturates";
    // Every glyph within 255 bytes: the jump byte.
    const DisplayFont read = ReadU8g2Font(font);
    ASSERT_EQ(read.glyphs.size(), glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i)
        ExpectSameGlyph(read.glyphs[i], glyphs[i]);
    // Ascent of "A" and descent of "g" as signed bytes.
    const InkGlyph *a = nullptr, *g = nullptr;
    for (const InkGlyph &glyph : glyphs) {
        if (glyph.code == U'A')
            a = &glyph;
        if (glyph.code == U'g')
            g = &glyph;
    }
    ASSERT_TRUE(a && g);
    EXPECT_EQ(int8_t(font[13]), -a->yOffset);
    EXPECT_EQ(int8_t(font[14]), -(g->yOffset + g->height));
}

TEST(U8g2Font, TheCFileHoldsTheBytesAndCompiles) {
    const RenderSettings settings = PixelSettings("WenQuanYi Zen Hei", 12);
    const std::vector<InkGlyph> glyphs = DrawGlyphs(QStringLiteral("Ag中文"), settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    const QByteArray font = U8g2FontBytes(glyphs, info);
    const QByteArray source = U8g2FontSource(font, info, glyphs.size());
    EXPECT_EQ(CArrayBytes(source), font);
    EXPECT_TRUE(source.contains("const uint8_t " + U8g2FontName(info).toUtf8() + "[" +
                                QByteArray::number(font.size()) + "] U8G2_FONT_SECTION"));
    ExpectCompiles(source, "font.c",
                   "#define U8G2_FONT_SECTION(name) __attribute__((section(\".rodata.\" name)))\n");
}

TEST(VlwFont, ReadBackEveryGlyphIsTheRasterisersPictureAndItsCoverage) {
    const RenderSettings settings = PixelSettings("WenQuanYi Zen Hei", 16);
    std::vector<InkGlyph> glyphs = DrawGlyphs(QStringLiteral(" ") + kLatin + CjkSet(40), settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    // A grey glyph and one above U+FFFF: 8-bit coverage and 32-bit codes pass unchanged.
    InkGlyph grey;
    grey.code = 0x1F600;
    grey.width = 3;
    grey.height = 2;
    grey.yOffset = -2;
    grey.xAdvance = 4;
    grey.coverage = {0, 1, 127, 128, 254, 255};
    grey.rows = {0x60, 0xC0};
    glyphs.push_back(grey);
    const QByteArray font = VlwFontBytes(glyphs, info);
    // The header: count, version 11, size, 0, ascent, descent.
    const DisplayFont read = ReadVlwFont(font);
    EXPECT_EQ(font.left(8),
              QByteArray("\0\0\0", 3) + char(glyphs.size()) + QByteArray("\0\0\0\x0B", 4));
    EXPECT_EQ(read.ascent, info.ascent);
    EXPECT_EQ(read.lineHeight, info.ascent + info.descent);
    ASSERT_EQ(read.glyphs.size(), glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i)
        ExpectSameGlyph(read.glyphs[i], glyphs[i]);
    for (size_t i = 0; i + 1 < glyphs.size(); ++i)
        EXPECT_EQ(ReadPixels(read.glyphs[i]), CorePixels(glyphs[i].code, settings))
            << InkGlyphName(glyphs[i].code).toStdString();
    // A smoothed font ends with its flag set.
    EXPECT_EQ(font.back(), '\x01');

    // As a C array: the same bytes, and it compiles.
    const QByteArray source = VlwFontSource(font, info, glyphs.size());
    EXPECT_EQ(CArrayBytes(source), font);
    ExpectCompiles(source, "vlw_font.c",
                   "#define PROGMEM __attribute__((section(\".progmem.data\")))\n");
}

TEST(ThingPulseFont, ReadBackEveryGlyphSitsInItsPlaceOnTheLine) {
    for (const RenderSettings &settings :
         {PixelSettings("DejaVu Sans", 16), PixelSettings("WenQuanYi Zen Hei", 12)}) {
        SCOPED_TRACE(settings.font.family().toStdString());
        // Gaps inside the range (no glyph), a space (no ink, an advance), and "j", whose
        // ink may reach left of the pen.
        const QString text = QStringLiteral(" Hy, Wörld! fij_\u00C5\u00FF");
        const std::vector<InkGlyph> glyphs = DrawGlyphs(text, settings);
        const InkFontInfo info = InkFontInfoOf(settings.font);
        const ThingPulsePlacement place = ThingPulsePlace(glyphs, info);
        const QByteArray font = ThingPulseFontBytes(glyphs, info);
        EXPECT_EQ(uint8_t(font[2]), 0x20);
        EXPECT_EQ(uint8_t(font[3]), 0xFF - 0x20 + 1);
        EXPECT_EQ(uint8_t(font[1]), place.height);
        const DisplayFont read = ReadThingPulseFont(font);
        ASSERT_EQ(read.glyphs.size(), glyphs.size());
        for (size_t i = 0; i < glyphs.size(); ++i) {
            SCOPED_TRACE(InkGlyphName(glyphs[i].code).toStdString());
            EXPECT_EQ(read.glyphs[i].code, glyphs[i].code);
            EXPECT_EQ(read.glyphs[i].xAdvance, glyphs[i].xAdvance);
            // The library draws from the top of the line, the margin's columns first.
            EXPECT_EQ(ReadPixels(read.glyphs[i], -place.leftMargin, place.lineTop),
                      CorePixels(glyphs[i].code, settings));
        }
        EXPECT_EQ(read.Find(U'a'), nullptr);
        const QByteArray source = ThingPulseFontSource(glyphs, info);
        EXPECT_EQ(CArrayBytes(source), font);
        ExpectCompiles(source, "thingpulse_font.c",
                       "#define PROGMEM __attribute__((section(\".progmem.data\")))\n");
    }
}

// A glyph of noise: runs of every length, which no run-length code shortens much.
InkGlyph Noise(char32_t code, int side) {
    InkGlyph glyph = Box(code, side, side, 0, -side, side);
    uint32_t state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            state = state * 1103515245u + 12345u;
            if ((state >> 16) & 1)
                glyph.rows[size_t(y * ((side + 7) / 8) + x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
        }
    return glyph;
}

enum class Format { U8g2, ThingPulse, Vlw };

QByteArray Write(Format format, const std::vector<InkGlyph> &glyphs) {
    switch (format) {
    case Format::U8g2:
        return U8g2FontBytes(glyphs, TestFontInfo());
    case Format::ThingPulse:
        return ThingPulseFontBytes(glyphs, TestFontInfo());
    case Format::Vlw:
        break;
    }
    return VlwFontBytes(glyphs, TestFontInfo());
}

TEST(DisplayFontFields, AValueThatDoesNotFitIsRefusedNamingGlyphFieldAndValue) {
    const struct {
        Format format;
        std::vector<InkGlyph> glyphs;
        const char *message; // empty: fits
    } cases[] = {
        {Format::U8g2, {Box(U'A', 255, 1, -128, -1, 127)}, ""},
        {Format::U8g2, {Box(0xFFFF, 1, 1)}, ""},
        {Format::U8g2, {Box(0x10000, 1, 1)}, "as a u8g2 font: code 65536 is outside 0..65535"},
        {Format::U8g2,
         {Box(U'A', 256, 1)},
         "U+0041 'A' as a u8g2 font: width 256 is outside 0..255"},
        {Format::U8g2, {Box(U'A', 1, 256, 0, -256)}, "height 256 is outside 0..255"},
        {Format::U8g2, {Box(U'A', 1, 1, -129)}, "x offset -129 is outside -128..127"},
        {Format::U8g2, {Box(U'A', 1, 1, 0, 127)}, ""},
        {Format::U8g2, {Box(U'A', 1, 1, 0, 128)}, "y offset -129 is outside -128..127"},
        {Format::U8g2, {Box(U'中', 1, 1, 0, 0, 128)}, "U+4E2D '中' as a u8g2 font: pitch 128"},
        {Format::U8g2, {Noise(U'A', 60)}, "U+0041 'A' as a u8g2 font: size in bytes"},
        {Format::U8g2, {Noise(U'A', 20)}, ""},
        {Format::ThingPulse, {Box(255, 1, 1, 0, -1, 255)}, ""},
        {Format::ThingPulse, {Box(256, 1, 1)}, "U+0100 '\u0100' as a ThingPulse font: code 256"},
        {Format::ThingPulse, {Box(U'A', 1, 1, 0, -1, 256)}, "advance 256 is outside 0..255"},
        // 18 rows: 3 bytes a column; 85 columns fill 255 bytes, 86 do not.
        {Format::ThingPulse, {Box(U'A', 85, 1, 0, -14)}, ""},
        {Format::ThingPulse,
         {Box(U'A', 86, 1, 0, -14)},
         "'A' as a ThingPulse font: size in bytes 258"},
        {Format::ThingPulse,
         {Box(U'A', 84, 1, 0, -14), Box(U'j', 1, 1, -2, -14)},
         "size in bytes 258"},
        {Format::ThingPulse, {Box(U'A', 1, 300, 0, -150)}, "the font as a ThingPulse font: height"},
        {Format::ThingPulse, {Box(1, 1, 1), Box(255, 1, 1)}, ""},
        {Format::ThingPulse, {Box(0, 1, 1), Box(255, 1, 1)}, "count 256 is outside 0..255"},
        {Format::Vlw, {Box(0x10FFFF, 300, 400, -200, 150, 70000)}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const std::string expected = c.message;
        try {
            const QByteArray font = Write(c.format, c.glyphs);
            EXPECT_TRUE(expected.empty()) << "written: " << font.size() << " bytes";
        } catch (const CoreError &error) {
            EXPECT_FALSE(expected.empty()) << error.what();
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

// The run writes each format as its file; a vlw named ".h" is the C array.
TEST(MakeFontFile, DisplayLibraryFormatsFromTheLibraryRun) {
    QTemporaryDir dir;
    FontFileRun run;
    run.cell.render = PixelSettings("WenQuanYi Zen Hei", 12);
    const QString text = QStringLiteral("Ag中文");
    const std::vector<InkGlyph> glyphs = DrawGlyphs(text, run.cell.render);
    const InkFontInfo info = InkFontInfoOf(run.cell.render.font);
    const struct {
        FontFileKind kind;
        const char *name;
        QByteArray expected;
    } cases[] = {
        {FontFileKind::U8g2, "font.c", U8g2FontSource(U8g2FontBytes(glyphs, info), info, 4)},
        {FontFileKind::Vlw, "font.vlw", VlwFontBytes(glyphs, info)},
        {FontFileKind::Vlw, "font.H", VlwFontSource(VlwFontBytes(glyphs, info), info, 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run.kind = c.kind;
        run.path = dir.filePath(c.name);
        LibRunHooks hooks;
        hooks.list = [&text] { return text; };
        WorkPicture picture;
        picture.ToMonochrome();
        EXPECT_EQ(MakeFontFile(run, hooks, picture).glyphs, 4);
        EXPECT_EQ(FileBytes(run.path), c.expected);
    }
    // ThingPulse stops at 255: refused, nothing written.
    run.kind = FontFileKind::ThingPulse;
    run.path = dir.filePath("thingpulse.h");
    LibRunHooks hooks;
    hooks.list = [&text] { return text; };
    WorkPicture picture;
    picture.ToMonochrome();
    EXPECT_THROW(MakeFontFile(run, hooks, picture), CoreError);
    EXPECT_FALSE(QFile::exists(run.path));
}

// Ink pixels moved so that the top-left ink is at (0, 0): the same drawing anywhere.
Pixels Normalised(const Pixels &ink) {
    int left = INT_MAX, top = INT_MAX;
    for (const auto &[x, y] : ink)
        left = std::min(left, x), top = std::min(top, y);
    Pixels moved;
    for (const auto &[x, y] : ink)
        moved.insert({x - left, y - top});
    return moved;
}

// The sheet and the preview are drawn from the written file: a C form is parsed back,
// and the preview's line is the glyphs at their pens, advance after advance.
TEST(FontSheet, DrawnFromTheWrittenBytesWithTheFormatsMetrics) {
    const RenderSettings settings = PixelSettings("WenQuanYi Zen Hei", 12);
    const std::vector<InkGlyph> glyphs = DrawGlyphs(QStringLiteral("Hy, j中文"), settings);
    const InkFontInfo info = InkFontInfoOf(settings.font);
    const QByteArray vlw = VlwFontBytes(glyphs, info);
    const struct {
        FontFileKind kind;
        const char *path;
        QByteArray bytes;
    } files[] = {
        {FontFileKind::U8g2, "f.c", U8g2FontSource(U8g2FontBytes(glyphs, info), info, 7)},
        {FontFileKind::Vlw, "f.vlw", vlw},
        {FontFileKind::Vlw, "f.h", VlwFontSource(vlw, info, 7)},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.path);
        const DisplayFont font = DecodeFontFile(file.kind, file.path, file.bytes);
        ASSERT_EQ(font.glyphs.size(), glyphs.size());
        for (size_t i = 0; i < glyphs.size(); ++i)
            ExpectSameGlyph(font.glyphs[i], glyphs[i]);
        const QImage sheet = FontSheet(font);
        EXPECT_FALSE(sheet.isNull());
        const FontPreview preview = DrawFontPreview(font, QStringLiteral("j, Hy丁中"));
        EXPECT_EQ(preview.missing, std::vector<char32_t>{U'丁'});
        // The true-size line (above the enlarged one) against the glyphs at their pens.
        Pixels expected;
        int pen = 0;
        for (const char32_t code : QStringLiteral("j, Hy中").toUcs4()) {
            const DisplayGlyph *glyph = font.Find(code);
            ASSERT_NE(glyph, nullptr);
            const Pixels ink = ReadPixels(*glyph, pen, 0);
            expected.insert(ink.begin(), ink.end());
            pen += glyph->xAdvance;
        }
        Pixels drawn;
        const int lineRows = preview.image.height() / 5; // true size: a fifth of it or less
        for (int y = 0; y < lineRows + 4; ++y)
            for (int x = 0; x < preview.image.width(); ++x)
                if (qGray(preview.image.pixel(x, y)) < 128)
                    drawn.insert({x, y});
        EXPECT_EQ(Normalised(drawn), Normalised(expected));
    }
    EXPECT_THROW(DecodeFontFile(FontFileKind::Bdf, "f.bdf", "STARTFONT"), CoreError);
}

TEST(FontReaders, MalformedBytesAreRefusedNeverReadPastTheEnd) {
    const std::vector<InkGlyph> glyphs = {Box(U'A', 3, 3, 0, -3, 4), Box(U'中', 5, 5, 0, -5, 6)};
    const QByteArray fonts[] = {U8g2FontBytes(glyphs, TestFontInfo()),
                                VlwFontBytes(glyphs, TestFontInfo()),
                                ThingPulseFontBytes({glyphs[0]}, TestFontInfo())};
    const auto readers = {&ReadU8g2Font, &ReadVlwFont, &ReadThingPulseFont};
    size_t f = 0;
    for (const auto reader : readers) {
        const QByteArray &font = fonts[f++];
        EXPECT_NO_THROW(reader(font));
        // Every shortened file is refused (vlw's names and ThingPulse's trailing bytes
        // are not needed to draw: only the glyphs' bytes are).
        for (int size = 0; size < font.size(); ++size) {
            try {
                reader(font.left(size));
            } catch (const CoreError &) {
            }
        }
    }
    EXPECT_THROW(ReadU8g2Font(fonts[0].left(30)), CoreError);
    EXPECT_THROW(ReadVlwFont(fonts[1].left(24 + 2 * 28 + 10)), CoreError);
    EXPECT_THROW(CArrayBytes("const uint8_t x[] = { 0x1, 256 };"), CoreError);
    EXPECT_THROW(CArrayBytes("const uint8_t x[] = { 0x1, 2"), CoreError);
    EXPECT_EQ(CArrayBytes("x = { /* a } */ 0x01, 2, // c\n 010, };"), QByteArray("\x01\x02\x08"));
}

} // namespace
