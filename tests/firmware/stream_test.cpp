// The window decoder: any window size gives the whole decoder's bytes, runs
// split across windows, bad tokens come after the good bytes, and a read of
// one record stops at the record's end.
#include "reference_codec.h"
#include "runeplot_font.h"

#include <gtest/gtest.h>

namespace {

// Reads the whole stream through a window of `window` bytes; returns the bytes
// and the code that ended it (0 at the end of the data).
Bytes readAll(const Bytes &packed, size_t window, int32_t *ending) {
    runeplot_font_stream stream;
    runeplot_font_stream_init(&stream, packed.data(), packed.size());
    Bytes out;
    Bytes buffer(window);
    int32_t got;
    while ((got = runeplot_font_stream_read(&stream, buffer.data(), window)) > 0) {
        EXPECT_LE(static_cast<size_t>(got), window);
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    }
    *ending = got;
    return out;
}

TEST(Stream, EveryWindowSizeMatchesTheWholeDecoder) {
    std::mt19937 rng(99);
    for (int trial = 0; trial < 14; ++trial) {
        // Long runs (split tokens) need only a few bytes-per-call cases.
        const bool longRuns = trial >= 10;
        const Bytes raw = randomFontBytes(rng, 40, longRuns ? 70000 : 20);
        const Bytes packed = referenceEncode(raw);
        for (size_t window : {1u, 2u, 3u, 7u, 16u, 255u, 4096u}) {
            if (longRuns && window < 255)
                continue;
            int32_t ending = -100;
            EXPECT_EQ(readAll(packed, window, &ending), raw) << "window " << window;
            EXPECT_EQ(ending, 0);
        }
    }
}

TEST(Stream, TruncatedTokenComesAfterTheBytesBeforeIt) {
    const Bytes packed = {0x41, 0x00, 0x03, 0x42, 0xFF, 0x00, 0x01};
    for (size_t window : {1u, 2u, 5u, 64u}) {
        int32_t ending = 0;
        EXPECT_EQ(readAll(packed, window, &ending), (Bytes{0x41, 0, 0, 0, 0x42}));
        EXPECT_EQ(ending, RUNEPLOT_FONT_E_TRUNCATED) << "window " << window;
    }
}

TEST(Stream, ErrorsOfTheDataAreSticky) {
    const Bytes packed = {0x00};
    runeplot_font_stream stream;
    runeplot_font_stream_init(&stream, packed.data(), packed.size());
    uint8_t window[4];
    EXPECT_EQ(runeplot_font_stream_read(&stream, window, 4), RUNEPLOT_FONT_E_TRUNCATED);
    EXPECT_EQ(runeplot_font_stream_read(&stream, window, 4), RUNEPLOT_FONT_E_TRUNCATED);
}

TEST(Stream, BadArguments) {
    runeplot_font_stream stream;
    uint8_t window[4];
    runeplot_font_stream_init(&stream, nullptr, 5);
    EXPECT_EQ(runeplot_font_stream_read(&stream, window, 4), RUNEPLOT_FONT_E_ARGUMENT);
    runeplot_font_stream_init(&stream, nullptr, 0);
    EXPECT_EQ(runeplot_font_stream_read(&stream, window, 4), 0);
    EXPECT_EQ(runeplot_font_stream_read(&stream, nullptr, 4), RUNEPLOT_FONT_E_ARGUMENT);
    EXPECT_EQ(runeplot_font_stream_read(nullptr, window, 4), RUNEPLOT_FONT_E_ARGUMENT);
}

// The next record is a cut token: reading exactly one record must not look at it.
TEST(Stream, ReadingOneRecordStopsAtItsEnd) {
    const Bytes packed = {0x00, 0x05, 0x41, 0xFF, 0x02, /* next record: */ 0x00};
    runeplot_font_stream stream;
    runeplot_font_stream_init(&stream, packed.data(), packed.size());
    Bytes record(8);
    ASSERT_EQ(runeplot_font_stream_read(&stream, record.data(), 8), 8);
    EXPECT_EQ(record, (Bytes{0, 0, 0, 0, 0, 0x41, 0xFF, 0xFF}));
}

} // namespace
