// Each pair: the whole path as the window runs it, and the work it cannot avoid.
//   Character:   RenderText + OutputFont (document text included) of one 16 x 16 character
//                vs QPainter::drawText of the same character into a reused 16 x 16 image.
//   Big picture: OutputFont of a 1000 x 1000 picture, vertical scan, compressed, document
//                included, vs the engine's vertical scan + Compress of the same packed picture.

#include "output/conversion.h"
#include "picture/work_picture.h"
#include "raster/font_info.h"
#include "raster/render_text.h"
#include "texts/language_all.h"

#include <bitweave/Matrix.h>

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "output_bench";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
        InstallFontSubstitutions();
    }
}

const QString kCharacter = QString::fromUtf8("翻");

// The working picture as the window holds it: the monochrome form.
WorkPicture MonochromePicture() {
    QImage image(1, 1, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1u);
    return WorkPicture(image);
}

RenderSettings CharacterCell() {
    RenderSettings settings;
    settings.font = QFont(QStringLiteral("SimSun"), 12); // 16 px
    settings.autoSize = false;
    settings.width = 16;
    settings.height = 16;
    return settings;
}

void BM_Character_DrawTextAlone(benchmark::State &state) {
    EnsureApp();
    const QFont font = RenderingFont(CharacterCell().font);
    QImage image(16, 16, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, 14), kCharacter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Character_DrawTextAlone);

void BM_Character_RenderAndOutput(benchmark::State &state) {
    EnsureApp();
    LanguageAll texts;
    const OutputTexts documentTexts(texts);
    const Settings settings; // format 0, C, Full notes: the longest document
    const RenderSettings cell = CharacterCell();
    OutputState output;
    output.InputText = kCharacter;
    WorkPicture picture = MonochromePicture();
    for (auto _ : state) {
        RenderText(kCharacter, cell, picture);
        const FontDocument doc = OutputFont(
            {settings, output, texts, QDateTime::currentDateTime(), &documentTexts}, picture);
        benchmark::DoNotOptimize(doc.lines.size());
    }
}
BENCHMARK(BM_Character_RenderAndOutput);

// The same, each conversion in another second: the date line is formatted anew every
// time (the first keystroke of a second), where the loop above reuses it.
void BM_Character_RenderAndOutput_NewSecond(benchmark::State &state) {
    EnsureApp();
    LanguageAll texts;
    const OutputTexts documentTexts(texts);
    const Settings settings;
    const RenderSettings cell = CharacterCell();
    OutputState output;
    output.InputText = kCharacter;
    WorkPicture picture = MonochromePicture();
    std::vector<QDateTime> seconds;
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 4096; ++i) // made as currentDateTime() makes them
        seconds.push_back(QDateTime::fromMSecsSinceEpoch(start + i * 1000));
    size_t i = 0;
    for (auto _ : state) {
        // currentDateTime() as the window calls it, and another second's time to format.
        benchmark::DoNotOptimize(QDateTime::currentDateTime());
        RenderText(kCharacter, cell, picture);
        const FontDocument doc = OutputFont(
            {settings, output, texts, seconds[i++ % seconds.size()], &documentTexts}, picture);
        benchmark::DoNotOptimize(doc.lines.size());
    }
}
BENCHMARK(BM_Character_RenderAndOutput_NewSecond);

// The two halves of the above, to see where the time goes.
void BM_Character_RenderOnly(benchmark::State &state) {
    EnsureApp();
    const RenderSettings cell = CharacterCell();
    WorkPicture picture = MonochromePicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderText(kCharacter, cell, picture).width);
}
BENCHMARK(BM_Character_RenderOnly);

void BM_Character_OutputOnly(benchmark::State &state) {
    EnsureApp();
    LanguageAll texts;
    const OutputTexts documentTexts(texts);
    const Settings settings;
    OutputState output;
    output.InputText = kCharacter;
    WorkPicture picture = MonochromePicture();
    RenderText(kCharacter, CharacterCell(), picture);
    for (auto _ : state) {
        const FontDocument doc = OutputFont(
            {settings, output, texts, QDateTime::currentDateTime(), &documentTexts}, picture);
        benchmark::DoNotOptimize(doc.lines.size());
    }
}
BENCHMARK(BM_Character_OutputOnly);

// Ink at random, one pixel in three: few runs of 0x00 or 0xFF, so compression keeps most
// bytes and the document is long (the costly case for the text).
WorkPicture BigPicture() {
    QImage image(1000, 1000, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i)
            row[i] = static_cast<uchar>(random() | random()); // set bit = white
    }
    return WorkPicture(image);
}

void BM_BigPicture_EngineAlone(benchmark::State &state) {
    WorkPicture picture = BigPicture();
    const std::vector<uint8_t> packed = picture.ExportPacked();
    for (auto _ : state) {
        Matrix matrix(packed.data(), static_cast<uint32_t>(packed.size()), 1000, 1000);
        matrix.SetOperation(1, 0, 0, nullptr);
        matrix.CreativeOutData();
        matrix.Compress();
        benchmark::DoNotOptimize(matrix.GetCompressBuffSize());
    }
}
BENCHMARK(BM_BigPicture_EngineAlone)->Unit(benchmark::kMillisecond);

void BM_BigPicture_OutputFont(benchmark::State &state) {
    EnsureApp();
    LanguageAll texts;
    const OutputTexts documentTexts(texts);
    Settings settings;
    settings.KernoFormat = 2;
    settings.KernoCompress = true;
    const OutputState output;
    WorkPicture picture = BigPicture();
    size_t lines = 0;
    for (auto _ : state) {
        const FontDocument doc = OutputFont(
            {settings, output, texts, QDateTime::currentDateTime(), &documentTexts}, picture);
        lines = static_cast<size_t>(doc.lines.size());
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_BigPicture_OutputFont)->Unit(benchmark::kMillisecond);

} // namespace
