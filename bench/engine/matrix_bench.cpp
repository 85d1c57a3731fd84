// Engine producers on glyph-like pictures, each beside memcpy of the same byte
// count measured in the same run; ratios.py turns the JSON output into ratios.
// A conversion is timed as a caller makes it: build the object, set the codes,
// produce, destroy.
#include <benchmark/benchmark.h>
#include <bitweave/Matrix.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct PictureSize {
    uint32_t width, height;
};

constexpr PictureSize kSizes[] = {{16, 16}, {240, 160}, {1000, 1000}};

// Mostly blank with ink runs, as rendered glyphs are.
Bytes GlyphLike(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, 19);
    Bytes bytes(size);
    for (uint8_t &b : bytes) {
        const int kind = pick(rng);
        b = kind < 12 ? 0x00 : kind < 15 ? 0xFF : static_cast<uint8_t>(rng());
    }
    return bytes;
}

// An indexed picture of background (0) and two ink values.
Bytes IndexedLike(size_t size) {
    Bytes bytes = GlyphLike(size, 11);
    for (uint8_t &b : bytes)
        b = b == 0 ? 0 : b == 0xFF ? 7 : 2;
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
    const Bytes src = GlyphLike(bytes, 1);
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
    const Bytes picture = op.indexed ? IndexedLike(bytes) : GlyphLike(bytes, 5);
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
