// Engine producers on glyph-like pictures, each beside memcpy of the same byte
// count measured in the same run; ratios.py turns the JSON output into ratios.
// A conversion is timed as a caller makes it: build the object, set the codes,
// produce, destroy.
#include <benchmark/benchmark.h>
#include <bitweave/Matrix.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct PictureSize {
    uint32_t width, height;
};

constexpr PictureSize kSizes[] = {{16, 16}, {240, 160}, {1000, 1000}};

// Ink of a glyph-like shape scaled to the picture: a ring, a diagonal stroke
// and a bar, so the data has long blank runs, long ink runs and ragged edges
// as rendered characters do.  0 = blank, 1 = ring, 2 = stroke or bar.
int Shape(uint32_t x, uint32_t y, PictureSize s) {
    const double u = (x + 0.5) / s.width - 0.5, v = (y + 0.5) / s.height - 0.5;
    const double r2 = u * u + v * v;
    if (r2 > 0.12 && r2 < 0.2)
        return 1;
    if ((u - v < 0.08 && v - u < 0.08) || (v > 0.05 && v < 0.15 && u > -0.3 && u < 0.3))
        return 2;
    return 0;
}

Bytes PackedGlyph(PictureSize s) {
    const size_t rowBytes = (s.width + 7) / 8;
    Bytes bytes(rowBytes * s.height, 0);
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x)
            if (Shape(x, y, s))
                bytes[y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return bytes;
}

// Pixel values 0 (background), 7 and 2 (two NES colours).
Bytes IndexedGlyph(PictureSize s) {
    constexpr uint8_t kValue[] = {0, 7, 2};
    Bytes bytes(size_t{s.width} * s.height);
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x)
            bytes[size_t{y} * s.width + x] = kValue[Shape(x, y, s)];
    return bytes;
}

using Producer = std::function<bool(Matrix &)>;

struct Operation {
    const char *name;
    bool indexed; // input is the indexed picture (width x height bytes)
    Producer run;
};

Producer Scan(uint8_t scan, uint8_t order) {
    return [=](Matrix &m) {
        m.SetOperation(scan, order, 0, nullptr);
        return m.CreativeOutData();
    };
}

const Operation kOperations[] = {
    {"CreativeOutData/scan0_order0", false, Scan(0, 0)},
    {"CreativeOutData/scan0_order1", false, Scan(0, 1)},
    {"CreativeOutData/scan1_order0", false, Scan(1, 0)},
    {"CreativeOutData/scan1_order1", false, Scan(1, 1)},
    {"Compress", false, [](Matrix &m) { return m.Compress(); }},
    {"CreativeOutCharData/C", false,
     [](Matrix &m) {
         m.SetOperation(0, 0, 1, nullptr);
         return m.CreativeOutCharData();
     }},
    {"DoGrayMode/1", false, [](Matrix &m) { return m.DoGrayMode(1); }},
    {"DoGrayMode/11", false, [](Matrix &m) { return m.DoGrayMode(11); }},
    {"DoColorMode/4", true, [](Matrix &m) { return m.DoColorMode(); }},
    {"DoColorMode/16", true, [](Matrix &m) { return m.DoColorMode(16); }},
};

std::string SizeName(PictureSize s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

void Memcpy(benchmark::State &state, size_t bytes) {
    const Bytes src(bytes, 0x5A);
    Bytes dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void Produce(benchmark::State &state, PictureSize size, const Operation &op) {
    const size_t bytes =
        op.indexed ? size_t{size.width} * size.height : size_t{(size.width + 7) / 8} * size.height;
    const Bytes picture = op.indexed ? IndexedGlyph(size) : PackedGlyph(size);
    for (auto _ : state) {
        Matrix m(picture.data(), static_cast<uint32_t>(bytes), size.width, size.height);
        if (!op.run(m))
            state.SkipWithError("producer failed");
        benchmark::DoNotOptimize(m.GetErrorInfo());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// memcpy/packed/<size> is the reference of the packed-picture producers,
// memcpy/indexed/<size> that of the colour modes.
bool RegisterAll() {
    for (const PictureSize size : kSizes) {
        const std::string suffix = "/" + SizeName(size);
        const size_t packed = size_t{(size.width + 7) / 8} * size.height;
        const size_t indexed = size_t{size.width} * size.height;
        benchmark::RegisterBenchmark(("memcpy/packed" + suffix).c_str(), Memcpy, packed);
        benchmark::RegisterBenchmark(("memcpy/indexed" + suffix).c_str(), Memcpy, indexed);
        for (const Operation &op : kOperations)
            benchmark::RegisterBenchmark((std::string(op.name) + suffix).c_str(), Produce, size,
                                         op);
    }
    return true;
}

const bool registered = RegisterAll();

} // namespace
