// Grey libraries: each record holds the glyph's coverage, quantised, where the 1-bit
// record of the same run holds the glyph; the TXT blocks, the compressed records and the
// header say the same.
#include "batch_fixture.h"

#include "base/formats.h"
#include "base/grey_levels.h"
#include "batch/ink_glyph.h"
#include "batch/lib_request.h"
#include "fixes/fixed_glyphs.h"
#include "fixes/fixes_file.h"
#include "picture/grey_picture.h"
#include "picture/work_picture.h"
#include "raster/coverage_glyph.h"
#include "raster/grey_text.h"
#include "texts/language_all.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <runeplot_font.h>

namespace {

struct GreyRun {
    QFont font;
    QString list;
    LibAlign align = LibAlign::NoChange;
    int bpp = 1;
    int format = 0; // hmono, or 1 hmono-lsb
    bool compress = false;
    int cell = 24;
    QString fixes = {};
    bool verify = false;
};

LibOutcome RunGrey(const GreyRun &grey, const std::vector<LibOutput> &outputs) {
    LibRequest request;
    request.list = grey.list;
    request.outputs = outputs;
    request.cell.render.font = grey.font;
    request.cell.align = grey.align;
    request.cell.cellWidth = grey.cell;
    request.cell.cellHeight = grey.cell;
    request.cellChoice = LibCellChoice::Given;
    request.settings.Comment = kNotesNone;
    request.settings.CheckWidth = false;
    request.settings.KernoFormat = grey.format;
    request.settings.KernoCompress = grey.compress;
    request.bpp = grey.bpp;
    request.hinting = grey.bpp > 1 ? Hinting::Light : Hinting::Mono;
    request.fixes = grey.fixes;
    request.verify = grey.verify;
    LanguageAll texts;
    WorkPicture picture;
    picture.ToMonochrome();
    return RunLibRequest(request, {}, picture, texts);
}

// Levels out of a record, read back pixel by pixel.
int LevelAt(const QByteArray &record, int width, int bits, bool lsbFirst, int x, int y) {
    const int rowBytes = (width * bits + 7) / 8;
    const int bit = x * bits; // from the row's start
    const uint8_t byte = uint8_t(record[y * rowBytes + bit / 8]);
    const int within = bit % 8;
    const int shift = lsbFirst ? within : 8 - bits - within;
    return (byte >> shift) & ((1 << bits) - 1);
}

TEST(GreyLibrary, RecordsHoldTheCoverageWhereTheOneBitRecordsHoldTheGlyph) {
    struct Font {
        QFont font;
        QString list;
    };
    const Font fonts[] = {
        {PixelFont("DejaVu Sans", 15), QString::fromUtf8("AgÅ@y")},
        {PixelFont("WenQuanYi Zen Hei", 16), QString::fromUtf8("中國A")},
    };
    for (const Font &font : fonts)
        for (LibAlign align :
             {LibAlign::NoChange, LibAlign::TopLeft, LibAlign::BottomRight, LibAlign::Center}) {
            QTemporaryDir dir;
            GreyRun grey{font.font, font.list, align};
            ASSERT_FALSE(RunGrey(grey, {{LibOutputKind::Bin, dir.filePath("mono.dat")}}).Refused());
            const QByteArray mono = FileBytes(dir.filePath("mono.dat"));
            const int monoSize = RowBytes(grey.cell) * grey.cell;
            ASSERT_EQ(mono.size(), monoSize * font.list.size());

            InkGlyphRenderer monoGlyphs(RenderSettings{font.font});
            CoverageGlyphRenderer coverage(font.font, Hinting::Light);
            for (int bpp : {2, 4, 8})
                for (int format : {0, 1}) {
                    grey.bpp = bpp;
                    grey.format = format;
                    const QString path =
                        dir.filePath(QStringLiteral("grey%1%2.dat").arg(bpp).arg(format));
                    ASSERT_FALSE(RunGrey(grey, {{LibOutputKind::Bin, path}}).Refused());
                    const QByteArray records = FileBytes(path);
                    const int size = LevelRowBytes(grey.cell, bpp) * grey.cell;
                    ASSERT_EQ(records.size(), size * font.list.size());
                    for (int i = 0; i < font.list.size(); ++i) {
                        const char32_t code = font.list.at(i).unicode();
                        SCOPED_TRACE(::testing::Message()
                                     << "U+" << std::hex << uint32_t(code) << std::dec << " align "
                                     << int(align) << " at " << bpp << " bits, format " << format);
                        // The 1-bit record's ink box starts where the 1-bit glyph's does:
                        // that puts the pen, and the grey glyph hangs from the same pen.
                        const QByteArray cell = mono.mid(i * monoSize, monoSize);
                        int left = grey.cell, top = grey.cell;
                        for (int y = 0; y < grey.cell; ++y)
                            for (int x = 0; x < grey.cell; ++x)
                                if (LevelAt(cell, grey.cell, 1, false, x, y)) {
                                    left = std::min(left, x);
                                    top = std::min(top, y);
                                }
                        const InkGlyph ink = monoGlyphs.Render(code);
                        const int penX = left - ink.xOffset, penY = top - ink.yOffset;
                        const InkGlyph glyph = coverage.Render(code);
                        const QByteArray record = records.mid(i * size, size);
                        int inked = 0;
                        for (int y = 0; y < grey.cell; ++y)
                            for (int x = 0; x < grey.cell; ++x) {
                                const int gx = x - penX - glyph.xOffset;
                                const int gy = y - penY - glyph.yOffset;
                                const bool inside =
                                    gx >= 0 && gy >= 0 && gx < glyph.width && gy < glyph.height;
                                const int level =
                                    QuantiseLevel(inside ? glyph.Coverage(gx, gy) : 0, bpp);
                                inked += level > 0;
                                ASSERT_EQ(LevelAt(record, grey.cell, bpp, format == 1, x, y), level)
                                    << "pixel " << x << "," << y;
                            }
                        EXPECT_GT(inked, 10);
                    }
                }
        }
}

// A grey library reads back as the run made it, whatever the depth, order, compression
// and alignment, as records and as text.
TEST(GreyLibrary, VerifyReadsBackEveryDepthAndForm) {
    QTemporaryDir dir;
    struct Case {
        int bpp;
        int format;
        bool compress;
        LibAlign align;
        LibOutputKind kind;
    };
    const Case cases[] = {
        {2, 0, false, LibAlign::NoChange, LibOutputKind::Bin},
        {4, 1, true, LibAlign::Center, LibOutputKind::Bin},
        {8, 0, false, LibAlign::BottomRight, LibOutputKind::Bin},
        {4, 0, true, LibAlign::Center, LibOutputKind::Txt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bpp);
        GreyRun grey{PixelFont("DejaVu Sans", 15), QString::fromUtf8("Ag中 ")};
        grey.bpp = c.bpp;
        grey.format = c.format;
        grey.compress = c.compress;
        grey.align = c.align;
        grey.cell = 18;
        grey.verify = true;
        const QString path = dir.filePath(
            QStringLiteral("lib%1.%2").arg(c.bpp).arg(c.kind == LibOutputKind::Txt ? "C" : "dat"));
        const LibOutcome outcome = RunGrey(grey, {{c.kind, path}});
        ASSERT_FALSE(outcome.Refused());
        ASSERT_TRUE(outcome.verified);
        EXPECT_TRUE(outcome.verified->ok) << outcome.verified->mismatch.toStdString();
    }
}

TEST(GreyLibrary, TxtBlocksCompressedRecordsAndTheHeaderAgreeWithTheRecords) {
    QTemporaryDir dir;
    GreyRun grey{PixelFont("DejaVu Sans", 15), QString::fromUtf8("Ag中 ")};
    grey.bpp = 4;
    grey.cell = 20;
    grey.align = LibAlign::Center;
    ASSERT_FALSE(RunGrey(grey, {{LibOutputKind::Bin, dir.filePath("raw.dat")},
                                {LibOutputKind::Header, dir.filePath("raw.h")}})
                     .Refused());
    const QByteArray raw = FileBytes(dir.filePath("raw.dat"));
    const int size = LevelRowBytes(20, 4) * 20;
    ASSERT_EQ(raw.size(), 4 * size);
    const QByteArray header = FileBytes(dir.filePath("raw.h"));
    EXPECT_TRUE(
        header.contains(QByteArray("#define RAW_RECORD_SIZE ") + QByteArray::number(size) + "u"))
        << header.constData();
    EXPECT_TRUE(header.contains("#define RAW_BITS_PER_PIXEL 4u"));
    EXPECT_TRUE(header.contains("#define RAW_ROW_BYTES 10u"));

    // The TXT library's blocks hold the same bytes, one document an entry.
    ASSERT_FALSE(RunGrey(grey, {{LibOutputKind::Txt, dir.filePath("font.C")}}).Refused());
    const QString txt = QString::fromUtf8(FileBytes(dir.filePath("font.C")));
    QByteArray fromTxt;
    static const QRegularExpression hex(QStringLiteral("0x([0-9A-F]{2})"));
    for (auto it = hex.globalMatch(txt); it.hasNext();)
        fromTxt.append(char(it.next().captured(1).toInt(nullptr, 16)));
    EXPECT_EQ(fromTxt, raw);
    EXPECT_TRUE(txt.contains("Font width :20Pixel")) << txt.toStdString();

    // Compressed, each record decodes to the raw one; the header's offsets find them.
    grey.compress = true;
    ASSERT_FALSE(RunGrey(grey, {{LibOutputKind::Bin, dir.filePath("packed.dat")},
                                {LibOutputKind::Header, dir.filePath("packed.h")}})
                     .Refused());
    const QByteArray packed = FileBytes(dir.filePath("packed.dat"));
    EXPECT_LT(packed.size(), raw.size());
    EXPECT_TRUE(FileBytes(dir.filePath("packed.h")).contains("#define PACKED_RECORD_SIZE 0u"));
    std::vector<uint8_t> decoded(size_t(raw.size()) + 16);
    const int32_t length =
        runeplot_font_decode(reinterpret_cast<const uint8_t *>(packed.constData()),
                             size_t(packed.size()), decoded.data(), decoded.size());
    ASSERT_EQ(length, raw.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(decoded.data()), length), raw);
}

TEST(GreyLibrary, InkGlyphsDrawnGreyAreTheCoverageAndTheLibraryCells) {
    QTemporaryDir dir;
    GreyRun grey{PixelFont("WenQuanYi Zen Hei", 16), QString::fromUtf8("A中g")};
    grey.bpp = 8;
    grey.align = LibAlign::BottomLeft;
    ASSERT_FALSE(RunGrey(grey, {{LibOutputKind::Bin, dir.filePath("grey.dat")}}).Refused());
    const QByteArray records = FileBytes(dir.filePath("grey.dat"));
    LibCellSettings cell;
    cell.render.font = grey.font;
    cell.align = grey.align;
    cell.cellWidth = cell.cellHeight = grey.cell;
    InkGlyphRenderer glyphs(cell.render);
    const InkGlyph monoCell = glyphs.RenderCell(U'A', cell);
    EXPECT_TRUE(monoCell.coverage.empty()); // 1 bit until asked
    glyphs.SetHinting(Hinting::Light);
    CoverageGlyphRenderer coverage(grey.font, Hinting::Light);
    for (int i = 0; i < grey.list.size(); ++i) {
        const char32_t code = grey.list.at(i).unicode();
        const InkGlyph drawn = glyphs.Render(code);
        const InkGlyph expected = coverage.Render(code);
        EXPECT_EQ(drawn.coverage, expected.coverage);
        EXPECT_EQ(drawn.xOffset, expected.xOffset);
        EXPECT_EQ(drawn.yOffset, expected.yOffset);
        const InkGlyph inCell = glyphs.RenderCell(code, cell);
        ASSERT_EQ(inCell.coverage.size(), size_t(grey.cell * grey.cell));
        const QByteArray record = records.mid(i * grey.cell * grey.cell, grey.cell * grey.cell);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(inCell.coverage.data()),
                             qsizetype(inCell.coverage.size())),
                  record);
        for (int y = 0; y < grey.cell; ++y)
            for (int x = 0; x < grey.cell; ++x)
                ASSERT_EQ(inCell.Ink(x, y), inCell.Coverage(x, y) >= 128);
    }
}

TEST(GreyLibrary, VerticalFormatsStayOneBitWhateverTheDepth) {
    QTemporaryDir dir;
    GreyRun grey{PixelFont("DejaVu Sans", 15), QStringLiteral("AB")};
    grey.format = 2; // vmono
    ASSERT_FALSE(RunGrey(grey, {{LibOutputKind::Bin, dir.filePath("one.dat")}}).Refused());
    grey.bpp = 4;
    ASSERT_FALSE(RunGrey(grey, {{LibOutputKind::Bin, dir.filePath("four.dat")}}).Refused());
    EXPECT_EQ(FileBytes(dir.filePath("four.dat")), FileBytes(dir.filePath("one.dat")));
}

// A 4-bit fix replaces exactly its record with its levels, where the alignment puts the
// glyph: one faint pixel added beside the ink is the one difference, in every alignment.
TEST(GreyLibrary, AFixAtTheRunsDepthChangesExactlyItsRecord) {
    const QFont font = PixelFont("DejaVu Sans", 15);
    RenderSettings render;
    render.font = font;
    WorkPicture drawn;
    RenderGreyText(QStringLiteral("A"), render, Hinting::Light, 4, drawn);
    std::vector<uint8_t> levels = ExportLevels(drawn, 4);
    const int w = drawn.Width();
    size_t changed = 0;
    while (changed + 1 < levels.size() && !(levels[changed] == 0 && levels[changed + 1] >= 8))
        ++changed;
    ASSERT_LT(changed + 1, levels.size());
    levels[changed] = 5; // below half: the 1-bit ink, and so the alignment, stay as they are
    ImportLevels(drawn, w, drawn.Height(), 4, levels);
    QTemporaryDir dir;
    FixesFile file;
    file.Put(FixFromPicture(U'A', drawn, render, Hinting::Light));
    WriteFixesFile(dir.filePath("fixes.txt"), file);

    for (LibAlign align : {LibAlign::NoChange, LibAlign::Center, LibAlign::BottomRight}) {
        SCOPED_TRACE(int(align));
        GreyRun grey{font, QStringLiteral("BAC"), align, 4};
        ASSERT_FALSE(RunGrey(grey, {{LibOutputKind::Bin, dir.filePath("plain.dat")}}).Refused());
        grey.fixes = dir.filePath("fixes.txt");
        grey.verify = true; // the fixed records are what the run reads back
        const LibOutcome fixed = RunGrey(grey, {{LibOutputKind::Bin, dir.filePath("fixed.dat")}});
        ASSERT_FALSE(fixed.Refused());
        ASSERT_TRUE(fixed.verified);
        EXPECT_TRUE(fixed.verified->ok) << fixed.verified->mismatch.toStdString();
        ASSERT_TRUE(fixed.fixes);
        EXPECT_EQ(fixed.fixes->Line(), "1 fix applied, 0 stale");
        const QByteArray plain = FileBytes(dir.filePath("plain.dat"));
        const QByteArray records = FileBytes(dir.filePath("fixed.dat"));
        const int size = LevelRowBytes(grey.cell, 4) * grey.cell;
        ASSERT_EQ(records.size(), plain.size());
        EXPECT_EQ(records.left(size), plain.left(size));
        EXPECT_EQ(records.mid(2 * size), plain.mid(2 * size));
        int differ = 0;
        for (int y = 0; y < grey.cell; ++y)
            for (int x = 0; x < grey.cell; ++x) {
                const int was = LevelAt(plain.mid(size, size), grey.cell, 4, false, x, y);
                const int now = LevelAt(records.mid(size, size), grey.cell, 4, false, x, y);
                if (was != now) {
                    ++differ;
                    EXPECT_EQ(std::make_pair(was, now), std::make_pair(0, 5)) << x << "," << y;
                }
            }
        EXPECT_EQ(differ, 1);
    }
}

} // namespace
