// The dialog's size estimate against the library a real run writes.
#include "batch_fixture.h"

#include "batch/char_list.h"
#include "batch/lib_size_estimate.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <gtest/gtest.h>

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

TEST(EstimateLibSizes, LongListIsScaledFromTheFirst49Entries) {
    QTemporaryDir dir;
    const LibRun run = SampleRun(LibFormat::Bin, dir);
    QString sample;
    for (int i = 0; i < 49; ++i)
        sample += QChar(u'!' + i);
    const LibSizeEstimate one = EstimateLibSizes(sample, run.cell, run.settings);
    // Entries past the 49th are not drawn: blanks there change nothing but the count.
    const LibSizeEstimate three =
        EstimateLibSizes(sample + QString(98, u' '), run.cell, run.settings);
    EXPECT_EQ(three.records, 147);
    EXPECT_EQ(three.rawBytes, 147 * 32);
    EXPECT_EQ(three.compressedBytes, 3 * one.compressedBytes);
    EXPECT_EQ(three.grownRecords, 3 * one.grownRecords);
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
