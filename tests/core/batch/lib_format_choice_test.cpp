// What the font library dialog offers for each format is what the run takes: every
// depth and compression offered makes a file, and LVGL's other combinations are the
// ones the run refuses.
#include "batch_fixture.h"

#include "base/core_error.h"
#include "batch/lib_format_choice.h"
#include "batch/lib_format_trial.h"
#include "texts/language_all.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

LibRequest FontFileRequest(const QTemporaryDir &dir, LibFormat format, int bpp,
                           LvglCompression compression) {
    // Two glyphs keep each trial small, so a successful trial is checked for exactly 2.
    LibRequest request;
    request.list = QStringLiteral("Ag");
    // The cell comes from a bitmap sample run; cellChoice InkBoxes is set alongside it.
    request.cell = SampleRun(LibFormat::Bin, dir).cell;
    request.cellChoice = LibCellChoice::InkBoxes;
    request.outputs = {{LibOutputKindOf(format), dir.filePath("font") + LibFormatSuffix(format)}};
    request.bpp = bpp;
    // The hinting follows the depth, so each depth is tried with its own hinting.
    request.hinting = LibHintingFor(bpp);
    request.lvglCompression = compression;
    return request;
}

} // namespace

TEST(LibFormatChoice, EveryOfferedDepthAndCompressionMakesAFileAndLvglRefusesTheRest) {
    QTemporaryDir dir;
    const LanguageAll texts;
    // Walks every format from GfxFont up to kLastLibFormat, relying on the enum values being
    // consecutive.
    for (int id = int(LibFormat::GfxFont); id <= int(kLastLibFormat); ++id) {
        const LibFormat format = LibFormat(id);
        for (const int bpp : {1, 2, 3, 4, 8}) {
            const std::vector<int> depths = LibFormatDepths(format);
            const bool offered = std::find(depths.begin(), depths.end(), bpp) != depths.end();
            for (const LvglCompression code :
                 {LvglCompression::None, LvglCompression::Rle, LvglCompression::RlePrefilter}) {
                const std::vector<LvglCompression> codes = LibFormatCompressions(format, bpp);
                // The compressions offered depend on both format and depth.
                const bool codeOffered = std::find(codes.begin(), codes.end(), code) != codes.end();
                SCOPED_TRACE(QStringLiteral("format %1, %2 bits, code %3")
                                 .arg(id)
                                 .arg(bpp)
                                 .arg(int(code))
                                 .toStdString());
                const LibRequest request = FontFileRequest(dir, format, bpp, code);
                // Offered pairs must make a non-empty file holding both glyphs. For formats whose
                // depth rule is Chosen, any compression that is not offered must throw. Other
                // refused pairs are not checked.
                if (offered && codeOffered) {
                    const FontFileTrial trial = TryFontFile(request, request.list, nullptr, texts);
                    EXPECT_EQ(trial.glyphs, 2);
                    EXPECT_FALSE(trial.bytes.isEmpty());
                } else if (LibDepthRuleOf(format) == LibDepthRule::Chosen &&
                           code != LvglCompression::None) {
                    // Compressed at 1 or 8 bits: LVGL could not draw it.
                    EXPECT_THROW(TryFontFile(request, request.list, nullptr, texts), CoreError);
                }
            }
        }
    }
}

TEST(LibFormatChoice, FileNamesGetTheFormatsSuffix) {
    const struct {
        LibFormat format;
        const char *typed, *named;
    } cases[] = {
        {LibFormat::LvglC, "/f/font", "/f/font.c"},
        {LibFormat::LvglC, "/f/font.C", "/f/font.C"},
        {LibFormat::LvglBin, "/f/font.dat", "/f/font.dat.bin"},
        {LibFormat::U8g2, "/f/font", "/f/font.h"},
        {LibFormat::Vlw, "/f/font", "/f/font.vlw"},
        {LibFormat::Vlw, "/f/font.h", "/f/font.h"}, // the C array form
        {LibFormat::ThingPulse, "/f/font.vlw", "/f/font.vlw.h"},
        {LibFormat::Bdf, "/f/font", "/f/font.bdf"},
        {LibFormat::GfxFont, "", ""}, // cancelled
    };
    // The suffix is added unless the name already ends in it, regardless of case, or in the Vlw
    // C-array .h. An empty name stays empty.
    for (const auto &c : cases)
        EXPECT_EQ(WithLibFormatSuffix(c.format, QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.named))
            << c.typed;
}
