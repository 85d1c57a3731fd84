// Where the time of one library entry goes: the GB2312 list through the stages of a
// BIN run, each benchmark adding one stage to the one before, beside the bare
// drawText loop of the same characters. Glyphs are cached after the first
// iteration, so these are the costs around rasterising; run_lib_bench.sh times
// whole processes, where every glyph is rasterised once.
#include "batch/bin_library.h"
#include "batch/char_list.h"
#include "batch/font_lib_run.h"
#include "batch/glyph_run_render.h"
#include "batch/lib_cell.h"
#include "picture/work_picture.h"
#include "raster/font_info.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString &List() {
    static const QString list = LoadCharListFile(QStringLiteral(GB2312_LIST));
    return list;
}

LibCellSettings Cell() {
    LibCellSettings cell;
    cell.render.font = QFont(QStringLiteral("WenQuanYi Zen Hei"), 12); // 16 px
    cell.align = LibAlign::TopLeft;
    cell.cellWidth = 16;
    cell.cellHeight = 16;
    return cell;
}

void BM_FloorDrawText(benchmark::State &state) {
    const QFont font = RenderingFont(Cell().render.font);
    const int ascent = QFontMetrics(font).ascent();
    QImage image(16, 16, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const QChar c : List()) {
            image.fill(Qt::white);
            painter.drawText(QPointF(0, ascent), QString(c));
        }
    }
    state.SetItemsProcessed(state.iterations() * List().size());
}

enum Stage { kRender, kTrim, kCutAndAlign, kEncode, kWrite };

void BM_LibEntryStages(benchmark::State &state) {
    const auto last = Stage(state.range(0));
    const LibCellSettings cell = Cell();
    Settings settings;
    QTemporaryDir dir;
    WorkPicture picture;
    picture.ToMonochrome();
    for (auto _ : state) {
        BinLibraryFile library(dir.filePath("Font.dat"));
        for (int i = 1; i <= List().size(); ++i) {
            const QString character = CharListEntry(List(), i);
            if (last == kRender) {
                RenderText(character, cell.render, picture);
                continue;
            }
            if (last == kTrim) {
                RenderTrimmedChar(character, cell, picture);
                continue;
            }
            RenderUnalignedCell(character, cell, picture);
            AlignLibCell(cell.align, picture);
            if (last == kCutAndAlign)
                continue;
            std::vector<uint8_t> record = BinRecordBytes(settings, picture);
            if (last == kWrite)
                library.WriteRecord(record);
            benchmark::DoNotOptimize(record);
        }
        library.Commit();
    }
    state.SetItemsProcessed(state.iterations() * List().size());
}

// The run's way: glyph runs made into cells on their pixels, encoded and written
// (one thread here; the run draws on a second one).
void BM_GlyphRunEntries(benchmark::State &state) {
    const LibCellSettings cell = Cell();
    Settings settings;
    QTemporaryDir dir;
    WorkPicture picture;
    picture.ToMonochrome();
    GlyphRunRenderer renderer(cell.render);
    for (auto _ : state) {
        BinLibraryFile library(dir.filePath("Font.dat"));
        for (int i = 1; i <= List().size(); ++i) {
            MakeLibCell(renderer, CharListEntry(List(), i), cell, picture);
            library.WriteRecord(BinRecordBytes(settings, picture));
        }
        library.Commit();
    }
    state.SetItemsProcessed(state.iterations() * List().size());
}

} // namespace

BENCHMARK(BM_GlyphRunEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDrawText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibEntryStages)
    ->ArgName("stages")
    ->DenseRange(kRender, kWrite)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
