// A keystroke in the character input to the repainted canvas, against drawing
// the same character alone into a reused image, at 16 and 200 pixels.
//
// Run: QT_QPA_PLATFORM=offscreen ./keystroke_bench
#include "picture/work_picture.h"
#include "raster/font_info.h"
#include "raster/render_text.h"
#include "support/main_window_probe.h"
#include "support/shown_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The size is set in pixels, not points, so the arguments 16 and 200 are pixel heights.
QFont FontOfPixels(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    return font;
}

// Made on first use, gone before the application object.
std::unique_ptr<ShownWindows> shownWindows;

// The window is made lazily and shared by both keystroke benchmarks, so it is built only once.
// main resets it before the QApplication is destroyed.
ShownWindows &Windows() {
    if (!shownWindows)
        shownWindows = std::make_unique<ShownWindows>();
    return *shownWindows;
}

// sendEvent delivers each event synchronously. Press and release have both been handled by the
// time this returns.
void TypeKey(QWidget *target, Qt::Key key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// The argument range(0) is the pixel size. The letter alternates between A and B, so every
// keystroke changes the input and cannot repeat the last result.
void KeystrokeToCanvas(benchmark::State &state) {
    TForm1Probe probe(Windows().form());
    probe.RenderFont = FontOfPixels(int(state.range(0)));
    probe.ComboBox1->setFocus();
    bool second = false;
    for (auto _ : state) {
        // The typed letter replaces the whole input, as after Enter.
        probe.ComboBox1->lineEdit()->selectAll();
        TypeKey(probe.ComboBox1, second ? Qt::Key_B : Qt::Key_A,
                second ? QStringLiteral("B") : QStringLiteral("A"));
        // Without this call the repaint would only be queued, and the time would leave out the
        // canvas.
        QApplication::processEvents(); // the repaint of every view
        second = !second;
    }
}

// The image is as wide as the advance of 'W' and as high as the font. Colour index 0 is black and
// 1 is white, so fill(1) clears it to white. The text is drawn with its baseline at the ascent.
void DrawCharacterAlone(benchmark::State &state) {
    const QFont font = RenderingFont(FontOfPixels(int(state.range(0))));
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(QLatin1Char('W')), metrics.height(),
                 QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    bool second = false;
    for (auto _ : state) {
        image.fill(1);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), second ? QStringLiteral("B") : QStringLiteral("A"));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        second = !second;
    }
}

BENCHMARK(DrawCharacterAlone)->Arg(16)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeystrokeToCanvas)->Arg(16)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

// The parts of a keystroke: the rasteriser alone, and the keystroke without the repaint.
namespace {

// Only the font differs from the default RenderSettings. The picture is reused, and A and B
// alternate as in the keystroke loop.
void RenderOnly(benchmark::State &state) {
    WorkPicture picture;
    picture.ToMonochrome();
    RenderSettings settings;
    settings.font = FontOfPixels(int(state.range(0)));
    bool second = false;
    for (auto _ : state) {
        RenderText(second ? QStringLiteral("B") : QStringLiteral("A"), settings, picture);
        second = !second;
    }
}

// Keystrokes are timed without processing events. The repaints they queue are handled after the
// loop, so they are neither timed nor left for the next benchmark.
void KeystrokeNoPaint(benchmark::State &state) {
    TForm1Probe probe(Windows().form());
    probe.RenderFont = FontOfPixels(int(state.range(0)));
    probe.ComboBox1->setFocus();
    bool second = false;
    for (auto _ : state) {
        probe.ComboBox1->lineEdit()->selectAll();
        TypeKey(probe.ComboBox1, second ? Qt::Key_B : Qt::Key_A,
                second ? QStringLiteral("B") : QStringLiteral("A"));
        second = !second;
    }
    QApplication::processEvents();
}

BENCHMARK(RenderOnly)->Arg(16)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeystrokeNoPaint)->Arg(16)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

// The shown windows must be destroyed while the QApplication still exists, which is why they are
// reset before it goes out of scope.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shownWindows.reset();
    return 0;
}
