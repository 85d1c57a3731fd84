// Library cells: alignment and cutting, the sampling, and the run's glyph-run way of
// making cells, which must give the very cells of the plain way.
#include "batch_fixture.h"

#include "batch/char_list.h"
#include "batch/glyph_run_render.h"
#include "batch/lib_cell.h"
#include "batch/lib_entry_pipeline.h"
#include "batch/lib_fit.h"
#include "batch/lib_sampling.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <gtest/gtest.h>

namespace {

// Every test draws into a fresh picture made here, so each cell starts from a monochrome picture.
// The glyph-run checks below pass true for that case; false is the colour picture.
WorkPicture MonochromePicture() {
    WorkPicture picture;
    picture.ToMonochrome();
    return picture;
}

// All four edges stay at -1 when no pixel is ink. The tests use left == -1 to mean a blank cell.
struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1;
};

// Scans rows top to bottom and each row left to right, treating a pixel value of 0 as ink. For
// example, ink at (3,2) and (1,5) gives left 1, top 2, right 3, bottom 5.
Ink InkOf(const WorkPicture &picture) {
    Ink ink;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.GetPixel(x, y) == 0) {
                // A later row can start further left than the first ink row, so left keeps the
                // minimum over all rows.
                if (ink.left < 0 || x < ink.left)
                    ink.left = x;
                // The first ink met in row order lies in the topmost ink row, so top is set only
                // once.
                if (ink.top < 0)
                    ink.top = y;
                ink.right = std::max(ink.right, x);
                // Rows come in ascending order, so the last assignment leaves the lowest ink row.
                ink.bottom = y;
            }
    return ink;
}

// Uses DejaVu Sans at 15 px and leaves the other render settings at their defaults. Sampling and
// automatic-cell tests pass a size of 0 × 0 where the cell is not fixed.
LibCellSettings Cell(LibAlign align, int width, int height) {
    LibCellSettings cell;
    cell.render.font = PixelFont("DejaVu Sans", 15);
    cell.align = align;
    cell.cellWidth = width;
    cell.cellHeight = height;
    return cell;
}

TEST(RenderLibChar, AlignmentsPutTheInkAgainstTheirEdgesWhateverTheOffsets) {
    const QString list = "g";
    // The second pair shifts the drawing by (4, -3). Each alignment must still pull the ink
    // against its edges, so the offset does not show in the cell.
    for (const auto &offset : {std::pair{0, 0}, std::pair{4, -3}}) {
        const struct {
            LibAlign align;
            bool left, top, right, bottom;
        } cases[] = {
            {LibAlign::TopLeft, true, true, false, false},
            {LibAlign::TopRight, false, true, true, false},
            {LibAlign::BottomLeft, true, false, false, true},
            {LibAlign::BottomRight, false, false, true, true},
        };
        for (const auto &c : cases) {
            LibCellSettings cell = Cell(c.align, 20, 24);
            cell.render.offsetX = offset.first;
            cell.render.offsetY = offset.second;
            WorkPicture picture = MonochromePicture();
            // Entries are numbered from 1. RenderLibChar returns the entry it drew.
            EXPECT_EQ(RenderLibChar(list, 1, cell, picture), "g");
            // The picture is resized to exactly the cell, so the far edges are column 19 and row
            // 23.
            ASSERT_EQ(picture.Width(), 20);
            ASSERT_EQ(picture.Height(), 24);
            const Ink ink = InkOf(picture);
            // Only the edges a case marks true are checked. The opposite side depends on the
            // glyph's size.
            if (c.left) {
                EXPECT_EQ(ink.left, 0);
            }
            if (c.top) {
                EXPECT_EQ(ink.top, 0);
            }
            if (c.right) {
                EXPECT_EQ(ink.right, 19);
            }
            if (c.bottom) {
                EXPECT_EQ(ink.bottom, 23);
            }
        }
    }
    // Centred: the blank columns left and right differ by at most one.
    WorkPicture picture = MonochromePicture();
    RenderLibChar("g", 1, Cell(LibAlign::Center, 20, 24), picture);
    const Ink ink = InkOf(picture);
    // The blank columns on the left number ink.left, and those on the right number 19 - ink.right.
    // For example, ink in columns 6..13 gives 6 and 6.
    EXPECT_LE(std::abs(ink.left - (19 - ink.right)), 1);
}

TEST(RenderLibChar, NoChangeOnlyCutsOrExtendsTheRenderedPicture) {
    // The cell is 5 wide, narrower than the W, and 30 high, taller than the drawing, so both the
    // cut and the extension are exercised.
    const LibCellSettings cell = Cell(LibAlign::NoChange, 5, 30);
    WorkPicture rendered = MonochromePicture();
    RenderText("W", cell.render, rendered);
    WorkPicture picture = MonochromePicture();
    RenderLibChar("W", 1, cell, picture);
    ASSERT_EQ(picture.Width(), 5);
    // Every pixel must match the plain RenderText drawing. Rows below that drawing's height must
    // be white, 0xFFFFFF.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(picture.GetPixel(x, y),
                      y < rendered.Height() ? rendered.GetPixel(x, y) : 0xFFFFFF)
                << x << "," << y;
    // Index 2 lies past the one-entry list.
    RenderLibChar("W", 2, cell, picture);
    EXPECT_EQ(InkOf(picture).left, -1) << "beyond the list: a blank cell";
}

TEST(SampleLibChars, MeasuresOnlyTheFirst49Entries) {
    const LibCellSettings cell = Cell(LibAlign::TopLeft, 0, 0);
    WorkPicture picture = MonochromePicture();
    // With 48 dots, W is the 49th entry and still measured. One more dot pushes it to the 50th.
    const QString dots(48, '.');
    const LibSample within = SampleLibChars(dots + "W", cell, picture);
    EXPECT_EQ(within.maxChar, "W");
    EXPECT_EQ(within.minChar, ".");
    const LibSample beyond = SampleLibChars(dots + ".W", cell, picture);
    EXPECT_EQ(beyond.maxChar, ".") << "the 50th entry is not measured";
    // The widest measured entry is now a dot, so the width shrinks.
    EXPECT_LT(beyond.maxWidth, within.maxWidth);

    // The automatic cell is the largest trimmed glyph; the size line counts its bytes.
    LanguageAll texts;
    Settings settings;
    OutputState state;
    const LibDialogView view =
        AutoShowFont(dots + "W", cell, true, {settings, state, texts, QDateTime()}, picture);
    EXPECT_EQ(view.cellWidth, within.maxWidth);
    EXPECT_EQ(view.cellHeight, within.maxHeight);
    // Each row takes whole bytes, and the cell takes rows of them. For example, a width of 13
    // gives (13+7)/8 = 2 bytes per row, so 14 rows make 28 bytes.
    const int dataSize = (view.cellWidth + 7) / 8 * view.cellHeight;
    EXPECT_EQ(view.minDocument.state.DataSize, dataSize);
    // The list has 49 entries (48 dots and W), each taking one cell of dataSize bytes.
    EXPECT_EQ(view.sizeLine, QString("Font LIB Size : %1 Bytes").arg(49 * dataSize));
    EXPECT_EQ(picture.Width(), view.cellWidth) << "the picture holds the minimum's cell";
}

// Blank entries (U+3000, a line break) are not the widest glyph; the whole list's
// measure finds what the first 49 entries miss, and the settled cell clips nothing.
TEST(SampleLibChars, PassesOverBlanksAndTheWholeListSettlesACellThatClipsNothing) {
    for (const LibAlign align : {LibAlign::TopLeft, LibAlign::NoChange}) {
        const LibCellSettings cell = Cell(align, 0, 0);
        WorkPicture picture = MonochromePicture();
        // The entries are U+3000 (1), CR (2), LF (3), 50 dots (4..53), W (54) and CR LF (55, 56).
        // The first 49 hold only blanks and dots, so W goes unsampled.
        const QString list = QString(QChar(0x3000)) + "\r\n" + QString(50, '.') + "W" + "\r\n";
        const LibSample sample = SampleLibChars(list, cell, picture);
        EXPECT_EQ(sample.maxChar, ".") << int(align);
        EXPECT_EQ(sample.minChar, ".") << int(align);

        WorkPicture plain = MonochromePicture();
        RenderText("W", cell.render, plain);
        // W's plain drawing trimmed for this alignment gives the cell W needs, the reference for
        // the whole-list measure.
        const CellFit w = GlyphCellFit(plain.Image(), align);
        for (int threads : {1, 2}) {
            // One and two threads must give the same fit.
            const LibListFit fit = LibListFit::Measure(list, cell, threads);
            // Every one of the 56 UTF-16 units here is an entry.
            EXPECT_EQ(fit.Count(), list.size());
            EXPECT_EQ(fit.Holding().width, w.width);
            EXPECT_EQ(fit.Holding().height, w.height);
            // One column narrower than W's cell cuts exactly one entry.
            EXPECT_EQ(fit.ClippedBy(w.width - 1, w.height), 1) << "only W is cut";
            EXPECT_EQ(fit.ClippedBy(w.width, w.height), 0);
            // Settling starts from the dot-sized sample cell, which would cut W; proposedClips
            // reports that count. The settled cell is grown until nothing is cut.
            const LibAutoCell settled = SettleAutoCell(fit, sample.maxWidth, sample.maxHeight);
            EXPECT_EQ(settled.proposedClips, 1);
            EXPECT_EQ(fit.ClippedBy(settled.cell.width, settled.cell.height), 0);
            // A 40 × 40 proposal already cuts nothing, so its width is kept.
            EXPECT_EQ(SettleAutoCell(fit, 40, 40).cell.width, 40) << "a cell that fits stays";
        }
    }
    WorkPicture picture = MonochromePicture();
    // Two spaces have no ink at all. NoChange still gives them a width taken from the drawing.
    EXPECT_GT(SampleLibChars("  ", Cell(LibAlign::NoChange, 0, 0), picture).maxWidth, 0)
        << "a list without ink is sampled as drawn";
}

// A list that opens with more blanks than the sample holds is sampled by the glyphs
// after them: 60 spaces gave their line height, and the settled cell 13 x 20 where
// 13 x 14 holds every glyph.
TEST(SampleLibChars, ReachesPastABlankStart) {
    for (const LibAlign align : {LibAlign::TopLeft, LibAlign::NoChange}) {
        LibCellSettings cell = Cell(align, 0, 0);
        cell.render.font = PixelFont("WenQuanYi Zen Hei", 16);
        WorkPicture picture = MonochromePicture();
        // The list is 60 spaces followed by these two glyphs, 62 entries in all.
        const QString glyphs = QString(u'\x56fd') + "A"; // 国A
        const QString list = QString(60, u' ') + glyphs;
        // Sampling must skip the leading spaces and measure the same glyphs as sampling the two
        // glyphs alone.
        const LibSample sample = SampleLibChars(list, cell, picture);
        const LibSample alone = SampleLibChars(glyphs, cell, picture);
        EXPECT_EQ(sample.maxChar, alone.maxChar) << int(align);
        EXPECT_EQ(sample.minChar, alone.minChar) << int(align);
        EXPECT_EQ(QSize(sample.maxWidth, sample.maxHeight), QSize(alone.maxWidth, alone.maxHeight));
        // The sample ran to the 62nd entry, the last of the list, beyond the first 49.
        EXPECT_EQ(sample.lastEntry, 62);
        const LibListFit fit = LibListFit::Measure(list, cell, 1);
        EXPECT_EQ(fit.ClippedBy(sample.maxWidth, sample.maxHeight), 0) << int(align);
        const LibAutoCell settled = SettleAutoCell(fit, sample.maxWidth, sample.maxHeight);
        EXPECT_EQ(settled.proposedClips, 0) << int(align);
        // Only TopLeft is compared with Holding. NoChange keeps the drawing's own margins.
        if (align == LibAlign::TopLeft) {
            EXPECT_EQ(QSize(settled.cell.width, settled.cell.height),
                      QSize(fit.Holding().width, fit.Holding().height))
                << "the trimmed cell is the smallest that holds every glyph";
        }
    }
}

TEST(AutoShowFont, PreviewsAreAlignedAndAnEditedSizeRedrawsThem) {
    // With BottomRight, each preview's ink must touch the cell's right column and bottom row.
    const LibCellSettings cell = Cell(LibAlign::BottomRight, 0, 0);
    WorkPicture picture = MonochromePicture();
    LanguageAll texts;
    Settings settings;
    OutputState state;
    const ConversionContext context{settings, state, texts, QDateTime()};
    // Sampling "iW" finds W widest and i narrowest; these become the max and min previews.
    LibDialogView view = AutoShowFont("iW", cell, true, context, picture);
    EXPECT_EQ(view.sample.maxChar, "W");
    EXPECT_EQ(view.sample.minChar, "i");
    for (const QImage &preview : {view.previews.max, view.previews.min}) {
        const Ink ink = InkOf(WorkPicture(preview));
        EXPECT_EQ(ink.right, view.cellWidth - 1);
        EXPECT_EQ(ink.bottom, view.cellHeight - 1);
    }
    EXPECT_EQ(picture.Image(), view.previews.min) << "the picture holds the aligned minimum";

    // A typed size goes through every digit: "1", then "17". Each redraws the cells as
    // the run makes them; a cell cut to 1 column and widened again was left blank.
    const LibCellSettings typed = Cell(LibAlign::BottomRight, 17, 9);
    // This call's result is dropped. Only what it leaves in the previews and the picture matters
    // to the next call.
    ChangeHeight(view.sample, Cell(LibAlign::BottomRight, 1, 9), view.previews, context, picture);
    const FontDocument document = ChangeHeight(view.sample, typed, view.previews, context, picture);
    // Width 17 needs (17+7)/8 = 3 bytes per row, and 9 rows give 27 bytes.
    EXPECT_EQ(document.state.DataSize, 3 * 9);
    const struct {
        const char *character;
        const QImage &preview;
    } cells[] = {{"W", view.previews.max}, {"i", view.previews.min}};
    for (const auto &c : cells) {
        WorkPicture expected = MonochromePicture();
        // The expected cell is drawn fresh through RenderLibChar with the typed settings,
        // independent of the earlier width-1 call.
        RenderLibChar(c.character, 1, typed, expected);
        EXPECT_EQ(c.preview, expected.Image()) << c.character;
        EXPECT_NE(InkOf(WorkPicture(c.preview)).left, -1) << c.character;
    }
    EXPECT_EQ(picture.Image(), view.previews.min);
    // With a width of 0, ChangeHeight returns a document without lines and leaves the picture at
    // its previous width.
    EXPECT_TRUE(ChangeHeight(view.sample, Cell(LibAlign::BottomRight, 0, 9), view.previews, context,
                             picture)
                    .lines.isEmpty());
    EXPECT_EQ(picture.Width(), 17) << "a size of 0 changes nothing";
}

// Every printable character of Latin-1 and Greek, and the whole GB2312 list.
QString LongList() {
    // Latin and Greek come first, then GB2312, so the comparison crosses several scripts and
    // fonts.
    return LatinAndGreek() + LoadGb2312List();
}

TEST(MakeLibCell, GlyphRunCellsAreThePlainCellsOverALongList) {
    const QString list = LongList();
    struct Case {
        const char *name;
        QFont font;
        int offsetX, offsetY, adjustWidth, adjustHeight;
        bool autoSize;
        LibAlign align;
        int cellWidth, cellHeight;
        bool fromFace; // the glyphs come straight from the font file, not through Qt
    };
    // Zen Hei has no bold face here, so the expected fromFace is false for this case.
    QFont madeUpBold = PixelFont("WenQuanYi Zen Hei", 16);
    madeUpBold.setBold(true);
    // Zen Hei is drawn unhinted (its fontconfig rule), DejaVu hinted by its own
    // instructions, Droid Sans Fallback by FreeType's auto-hinter; Zen Hei Sharp has
    // bitmaps for some sizes.
    const Case cases[] = {
        {"Zen Hei 16 px, top left", PixelFont("WenQuanYi Zen Hei", 16), 0, 0, 0, 0, true,
         LibAlign::TopLeft, 16, 16, true},
        {"Zen Hei 16 px, centre", PixelFont("WenQuanYi Zen Hei", 16), 0, 0, 0, 0, true,
         LibAlign::Center, 16, 16, true},
        {"Zen Hei 12 pt shifted, bottom right, cut", QFont("WenQuanYi Zen Hei", 12), -2, 3, -1, -4,
         true, LibAlign::BottomRight, 13, 15, true},
        {"Zen Hei 12 pt, top right", QFont("WenQuanYi Zen Hei", 12), 1, 0, 0, 0, true,
         LibAlign::TopRight, 17, 18, true},
        {"Zen Hei 16 px bold, which Qt makes up", madeUpBold, 0, 0, 0, 0, true, LibAlign::Center,
         16, 16, false},
        {"Droid Sans Fallback 12 pt, top left", QFont("Droid Sans Fallback", 12), 0, 0, 0, 0, true,
         LibAlign::TopLeft, 16, 16, true},
        {"Zen Hei Sharp 16 px: its bitmap strike, drawn by Qt",
         PixelFont("WenQuanYi Zen Hei Sharp", 16), 0, 0, 0, 0, true, LibAlign::TopLeft, 16, 16,
         false},
        {"Zen Hei Sharp 11 px: outlines, another face of the same file",
         PixelFont("WenQuanYi Zen Hei Sharp", 11), 0, 0, 0, 0, true, LibAlign::TopLeft, 12, 12,
         true},
        {"DejaVu 15 px fixed 12 x 14, bottom left", PixelFont("DejaVu Sans", 15), 1, -1, 0, 0,
         false, LibAlign::BottomLeft, 12, 14, true},
        {"DejaVu 15 px, no change: the drawing itself", PixelFont("DejaVu Sans", 15), 2, 1, 3, 0,
         true, LibAlign::NoChange, 40, 30, true},
    };
    for (const Case &c : cases) {
        LibCellSettings cell;
        cell.render.font = c.font;
        cell.render.offsetX = c.offsetX;
        cell.render.offsetY = c.offsetY;
        cell.render.adjustWidth = c.adjustWidth;
        cell.render.adjustHeight = c.adjustHeight;
        cell.render.autoSize = c.autoSize;
        // These sizes are set for every case. The one case with autoSize false is named after this
        // 12 × 14 size.
        cell.render.width = 12;
        cell.render.height = 14;
        cell.align = c.align;
        cell.cellWidth = c.cellWidth;
        cell.cellHeight = c.cellHeight;
        // One renderer per case is reused for every entry, as in a run.
        GlyphRunRenderer renderer(cell.render);
        WorkPicture fast = MonochromePicture();
        WorkPicture plain = MonochromePicture();
        int glyphRuns = 0;
        int differences = 0;
        for (int i = 1; i <= list.size(); ++i) {
            const QString character = CharListEntry(list, i);
            // Counts the entries that take the glyph-run path, passing true for a monochrome
            // picture.
            glyphRuns += renderer.TakesGlyphRun(character, true) ? 1 : 0;
            MakeLibCell(renderer, character, cell, fast);
            RenderLibChar(list, i, cell, plain);
            // differences is counted only when the exports differ. Each mismatch counts, but only
            // the first five get their own failure line.
            if (fast.ExportRaw() != plain.ExportRaw() && ++differences <= 5)
                ADD_FAILURE() << c.name << ": U+" << std::hex << int(character.at(0).unicode());
        }
        EXPECT_EQ(differences, 0) << c.name;
        EXPECT_EQ(renderer.DrawsFromFace(), c.fromFace) << c.name;
        if (c.font.family() == "WenQuanYi Zen Hei") {
            // Integer arithmetic: a list of 1000 entries would need more than 900 glyph runs. The
            // check applies only to the plain Zen Hei family.
            EXPECT_GT(glyphRuns, list.size() * 9 / 10) << c.name << ": the fast way is taken";
        }
    }
}

TEST(MakeLibCell, LeavesToRenderTextWhatAGlyphRunCannotMatch) {
    RenderSettings settings;
    settings.font = PixelFont("DejaVu Sans", 15);
    const GlyphRunRenderer plainFont(settings);
    // A single glyph of DejaVu Sans drawn monochrome is the case the glyph run accepts. Each
    // following line removes one condition.
    EXPECT_TRUE(plainFont.TakesGlyphRun("A", true));
    EXPECT_FALSE(plainFont.TakesGlyphRun("A", false)) << "colour picture";
    EXPECT_FALSE(plainFont.TakesGlyphRun("\r", true));
    EXPECT_FALSE(plainFont.TakesGlyphRun("AB", true));
    EXPECT_FALSE(plainFont.TakesGlyphRun(QString::fromUtf8("啊"), true)) << "not in DejaVu Sans";
    EXPECT_FALSE(plainFont.TakesGlyphRun(QString::fromUtf8("ب"), true)) << "shaped script";
    EXPECT_FALSE(plainFont.TakesGlyphRun(QString(QChar(0xD83D)), true)) << "lone surrogate";

    // Underline and strike-out are tried in turn through a member-function pointer. Either one
    // sends even "A" off the glyph-run path.
    for (void (QFont::*decorate)(bool) : {&QFont::setUnderline, &QFont::setStrikeOut}) {
        LibCellSettings cell = Cell(LibAlign::TopLeft, 16, 18);
        (cell.render.font.*decorate)(true);
        GlyphRunRenderer renderer(cell.render);
        EXPECT_FALSE(renderer.TakesGlyphRun("A", true));
        WorkPicture fast = MonochromePicture();
        WorkPicture plain = MonochromePicture();
        // An underscore sits where an underline or strike line is drawn. The result must still
        // equal the plain cell.
        MakeLibCell(renderer, "_", cell, fast);
        RenderLibChar("_", 1, cell, plain);
        EXPECT_EQ(fast.ExportRaw(), plain.ExportRaw());
    }
}

// Above 64 px Qt fills glyph outlines instead of drawing rendered glyphs: such sizes
// are drawn through Qt, not loaded from the font file, and give the plain cells.
TEST(MakeLibCell, LargeSizesAreDrawnThroughQt) {
    for (const int pixels : {64, 65}) {
        LibCellSettings cell = Cell(LibAlign::Center, 90, 90);
        cell.render.font = PixelFont("DejaVu Sans", pixels);
        GlyphRunRenderer renderer(cell.render);
        // 64 px is still loaded from the font file, while 65 px is drawn through Qt. Both must
        // give the plain cells.
        EXPECT_EQ(renderer.DrawsFromFace(), pixels == 64) << pixels;
        for (const char *character : {"g", "W", "@"}) {
            WorkPicture fast = MonochromePicture();
            WorkPicture plain = MonochromePicture();
            MakeLibCell(renderer, character, cell, fast);
            RenderLibChar(character, 1, cell, plain);
            EXPECT_EQ(fast.ExportRaw(), plain.ExportRaw()) << pixels << " px " << character;
        }
    }
}

// The workers: entries in order, each the cell the run's own renderer makes (glyph
// runs and, for a line break or a character of another font, RenderText on the
// worker's thread), with the fit and what `finish` added; an early end while they wait
// for room does not hang.
TEST(LibEntryPipeline, HandsOverTheListInOrderAndEndsEarlyWithoutHanging) {
    LibCellSettings cell = Cell(LibAlign::Center, 9, 12);
    // A line break comes early, followed by 3000 consecutive characters from U+0021. Some of them
    // are missing from DejaVu Sans and fall back to RenderText.
    QString list = "A\r\n";
    for (char16_t c = 0x21; c < 0x21 + 3000; ++c)
        list += QChar(c);
    GlyphRunRenderer renderer(cell.render);
    // Storing the raw picture in the entry lets the taker compare what the worker drew.
    const auto finish = [](LibEntry &entry, WorkPicture &picture) {
        entry.record = picture.ExportRaw();
    };
    for (int threads : {1, 2, 3}) {
        LibEntryPipeline pipeline(list, cell, threads, finish);
        WorkPicture plain = MonochromePicture();
        for (int i = 1; i <= list.size(); ++i) {
            // Entries are taken in order from 1. Each must arrive made, with its index, character,
            // drawn record and fit.
            LibEntryPipeline::Made made = pipeline.Take(i);
            ASSERT_EQ(made.entry.index, i);
            ASSERT_EQ(made.entry.character, QString(list.at(i - 1)));
            ASSERT_TRUE(made.made) << i;
            // The reference cell is made on this thread with the test's own renderer.
            const CellFit fit = MakeLibCell(renderer, made.entry.character, cell, plain);
            ASSERT_EQ(made.entry.record, plain.ExportRaw()) << threads << " threads, entry " << i;
            ASSERT_EQ(made.entry.fit.width, fit.width) << i;
            ASSERT_EQ(made.entry.fit.height, fit.height) << i;
        }
        // One past the end gives an entry that was not made.
        EXPECT_FALSE(pipeline.Take(int(list.size()) + 1).made) << "beyond the list";
    }
    // Each pipeline is destroyed after a single Take, while workers may still be waiting.
    // Repeating this 40 times gives a hang a chance to show.
    for (int run = 0; run < 40; ++run) {
        LibEntryPipeline pipeline(list, cell, 2, finish);
        EXPECT_EQ(pipeline.Take(1).entry.index, 1);
    }
    // With 0 threads, the pipeline reports entry 5 as not made.
    LibEntryPipeline none(list, cell, 0, finish);
    EXPECT_FALSE(none.Take(5).made) << "no worker: every entry is made by the taker";
}

} // namespace
