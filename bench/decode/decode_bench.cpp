// Reading font data text (what `kerno decode`, `match --bytes`, `lib --verify` and the
// window's Decode all go through), timed beside a reference of the same size:
//   Comments:  one line of "/* c */" comments, 1 MiB and 4 MiB, each with a value
//   Plain hex: one line of "3C " values of the same size (the reference)
// A reader that looks each comment marker up anew over the rest of the line grows with
// the square of the line; the ratio of the two sizes shows whether it is linear.

#include "decode/font_text.h"

#include <benchmark/benchmark.h>

namespace {

QString Repeated(const char *piece, qsizetype bytes) {
    const QString unit = QString::fromLatin1(piece);
    QString text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes)
        text += unit;
    return text;
}

void ReadLine(benchmark::State &state, const char *piece) {
    const QString line = Repeated(piece, state.range(0) << 20);
    size_t values = 0;
    for (auto _ : state) {
        const FontText text = ReadFontText(line);
        values = text.groups.empty() ? 0 : text.groups.front().lines.front().values.size();
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = double(values);
    state.SetBytesProcessed(int64_t(state.iterations()) * line.size());
}

void BM_PlainHexLine(benchmark::State &state) {
    ReadLine(state, "3C 3C ");
}

void BM_CommentedLine(benchmark::State &state) {
    ReadLine(state, "3C /* c */ ");
}

void BM_CommentsOnlyLine(benchmark::State &state) {
    ReadLine(state, "/* c */ ");
}

} // namespace

BENCHMARK(BM_PlainHexLine)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommentedLine)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommentsOnlyLine)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
