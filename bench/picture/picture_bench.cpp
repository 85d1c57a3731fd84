// Times every transformation pass and the outline effect on a 1000 x 1000 glyph against the
// reference of one plain copy of the picture (ExportRaw + ImportRaw). See README.md.

#include "picture/outline_effect.h"
#include "picture/transformation_pass.h"
#include "picture/work_picture.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A glyph-like picture: a thick ring and two strokes, off centre so that every alignment moves.
WorkPicture Glyph() {
    // The ring is centred at (380, 420) and the strokes reach from x 150 to 720, so the ink is off
    // centre and every alignment pass has somewhere to move it. It is drawn in colour with a
    // 60-pixel pen, then turned to the monochrome form the passes work on.
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 60));
    painter.drawEllipse(QPoint(380, 420), 250, 300);
    painter.drawLine(150, 850, 700, 120);
    painter.drawLine(300, 300, 720, 760);
    painter.end();
    WorkPicture picture(image);
    picture.ToMonochrome();
    return picture;
}

// The glyph is built once, on the first call, and every benchmark then shares it. That first call
// lands inside the first iteration of whichever benchmark runs first.
const WorkPicture &Base() {
    static const WorkPicture base = Glyph();
    return base;
}

// The reference cost: the base's bytes are exported, then imported into one reused picture, with
// the row stride taken from the base's width.
void PlainCopy(benchmark::State &state) {
    WorkPicture copy;
    for (auto _ : state) {
        std::vector<uint8_t> raw = Base().ExportRaw();
        copy.ImportRaw(Base().Width(), Base().Height(), WorkPicture::RowBytes(Base().Width()),
                       raw.data(), raw.size());
        benchmark::DoNotOptimize(copy.Image().constBits());
    }
}
BENCHMARK(PlainCopy);

void Transform(benchmark::State &state, Transformation transformation) {
    for (auto _ : state) {
        // Every iteration starts from the untouched base, so each pass sees the same glyph every
        // time.
        WorkPicture picture = Base(); // shares the pixels; the pass replaces them
        RunTransformation(picture, transformation, true);
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
}

void Outline(benchmark::State &state) {
    for (auto _ : state) {
        WorkPicture picture = Base();
        OutlineEffect(picture);
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
}
BENCHMARK(Outline);

// Each name becomes the benchmark "Transform/<name>", and its value is bound as Transform's extra
// argument.
const std::pair<const char *, Transformation> kTransformations[] = {
    {"MoveTop", Transformation::MoveTop},
    {"MoveLeft", Transformation::MoveLeft},
    {"MoveRight", Transformation::MoveRight},
    {"MoveBottom", Transformation::MoveBottom},
    {"FlipTopToBottom", Transformation::FlipTopToBottom},
    {"FlipLeftToRight", Transformation::FlipLeftToRight},
    {"RotateCounterClockwise", Transformation::RotateCounterClockwise},
    {"RotateClockwise", Transformation::RotateClockwise},
    {"AlignTopLeft", Transformation::AlignTopLeft},
    {"AlignTopRight", Transformation::AlignTopRight},
    {"AlignBottomLeft", Transformation::AlignBottomLeft},
    {"AlignBottomRight", Transformation::AlignBottomRight},
    {"AlignCenter", Transformation::AlignCenter},
    {"InvertColours", Transformation::InvertColours},
    {"CompressSize", Transformation::CompressSize},
};

// The lambda runs during static initialisation, before main, and registers one benchmark per table
// entry. It comes after kTransformations in this file, so the table is already built when it reads
// it. The returned 0 exists only so that the lambda is run.
const int kRegistered = [] {
    for (const auto &[name, transformation] : kTransformations)
        benchmark::RegisterBenchmark((std::string("Transform/") + name).c_str(), Transform,
                                     transformation);
    return 0;
}();

} // namespace
