// The dialog's size estimate against the library a real run writes.
#include "batch_fixture.h"

#include "batch/char_list.h"
#include "batch/lib_size_estimate.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

LibRunResult RunBin(const LibRun &run, const QString &list) {
    LibRunHooks hooks;
    hooks.list = [list] { return list; };
    LanguageAll texts;
    WorkPicture picture;
    return MakeFontLib(run, hooks, picture, texts);
}

TEST(EstimateLibSizes, ShortListGivesExactlyWhatACompressedRunWrites) {
    QTemporaryDir dir;
    LibRun run = SampleRun(LibFormat::Bin, dir);
    // Blank entries, a line break, a wide and a narrow glyph: records that shrink a lot,
    // a little or grow.
    const QString list = QStringLiteral("A .W\r\n#|%@i");
    const int count = GetCharCount(list);
    for (int format = 0; format < 4; ++format) {
        run.settings.KernoFormat = format;
        run.settings.KernoCompress = true;
        const LibRunResult result = RunBin(run, list);
        const LibSizeEstimate estimate = EstimateLibSizes(list, run.cell, run.settings);
        EXPECT_EQ(estimate.records, count) << "format " << format;
        EXPECT_EQ(estimate.rawBytes, count * 32) << "format " << format;
        EXPECT_EQ(estimate.compressedBytes, FileBytes(run.binPath).size()) << "format " << format;
        EXPECT_EQ(estimate.grownRecords, result.grownRecords) << "format " << format;
    }
}

// Long lists whose first entries are unlike their bulk: GB2312 opens with sparse
// punctuation (the first 49 entries promised a 38 % saving where the run loses 4 %),
// the Latin list with blanks and marks. The estimate is the compressed run's file.
TEST(EstimateLibSizes, LongListsGiveWhatACompressedRunWrites) {
    struct Case {
        const char *name;
        QString list;
        QFont font;
        int side;
    };
    const Case cases[] = {
        {"GB2312", LoadGb2312List(), PixelFont("WenQuanYi Zen Hei", 16), 17},
        {"Latin", LatinAndGreek(), PixelFont("DejaVu Sans", 15), 16},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        LibRun run = SampleRun(LibFormat::Bin, dir);
        run.cell.render.font = c.font;
        run.cell.cellWidth = c.side;
        run.cell.cellHeight = c.side;
        run.settings.KernoCompress = true;
        const LibRunResult result = RunBin(run, c.list);
        const qint64 written = FileBytes(run.binPath).size();
        const LibSizeEstimate estimate = EstimateLibSizes(c.list, run.cell, run.settings);
        const int count = GetCharCount(c.list);
        ASSERT_EQ(result.entriesDone, count) << c.name;
        EXPECT_EQ(estimate.records, count) << c.name;
        EXPECT_EQ(estimate.rawBytes, qint64(count) * ((c.side + 7) / 8) * c.side) << c.name;
        // Within 2 % of what the run writes and of the records that grow.
        EXPECT_NEAR(double(estimate.compressedBytes) / double(written), 1.0, 0.02) << c.name;
        EXPECT_NEAR(estimate.grownRecords, result.grownRecords, 0.02 * count) << c.name;
        std::printf("%s: estimate/written %.4f, grown %d of %d estimated, %d written\n", c.name,
                    double(estimate.compressedBytes) / double(written), estimate.grownRecords,
                    count, result.grownRecords);
    }
}

TEST(EstimateLibSizes, FormatsWithoutRecordsAndEmptyListsGiveNoEstimate) {
    QTemporaryDir dir;
    LibRun run = SampleRun(LibFormat::Bin, dir);
    EXPECT_EQ(EstimateLibSizes(QString(), run.cell, run.settings).rawBytes, 0);
    run.settings.KernoFormat = 4;
    EXPECT_EQ(EstimateLibSizes("AB", run.cell, run.settings).rawBytes, 0);
    const std::atomic<bool> cancel{true};
    run.settings.KernoFormat = 0;
    EXPECT_EQ(EstimateLibSizes("AB", run.cell, run.settings, &cancel).rawBytes, 0);
}

} // namespace
