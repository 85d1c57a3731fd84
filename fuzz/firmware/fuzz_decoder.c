/* libFuzzer target for the firmware decoder (runeplot_font.h).
 *
 * The first two input bytes choose a window size and a record size; the rest
 * is read as compressed font data.  Every entry point must agree with the
 * others, never touch memory outside its buffers (exact-size heap buffers, so
 * ASan sees one byte too far), and an encoder written from the format rule
 * must round-trip the raw input through the decoder.
 */
#include "runeplot_font.h"

#include <stdlib.h>
#include <string.h>

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond))                                                                               \
            abort();                                                                               \
    } while (0)

static uint8_t *copy_exact(const uint8_t *data, size_t size) {
    uint8_t *copy = malloc(size ? size : 1);
    CHECK(copy != NULL);
    if (size)
        memcpy(copy, data, size);
    return copy;
}

/* The encoder, straight from the format: every run of 00 or FF becomes tokens
 * of at most 65535 bytes, everything else is copied. */
static size_t encode(const uint8_t *src, size_t len, uint8_t *dst) {
    size_t out = 0, i = 0;
    while (i < len) {
        const uint8_t b = src[i];
        size_t run = 0;
        if (b != 0x00 && b != 0xFF) {
            dst[out++] = b;
            ++i;
            continue;
        }
        while (i + run < len && src[i + run] == b)
            ++run;
        i += run;
        while (run > 0) {
            const size_t part = run > 65535 ? 65535 : run;
            dst[out++] = b;
            if (part <= 255) {
                dst[out++] = (uint8_t)part;
            } else {
                dst[out++] = 0;
                dst[out++] = (uint8_t)(part >> 8);
                dst[out++] = (uint8_t)part;
            }
            run -= part;
        }
    }
    return out;
}

static void check_round_trip(const uint8_t *raw, size_t len) {
    uint8_t *packed = malloc(2 * len + 1);
    uint8_t *back = malloc(len ? len : 1);
    size_t packed_len;
    CHECK(packed && back);
    packed_len = encode(raw, len, packed);
    CHECK(runeplot_font_decode(packed, packed_len, back, len) == (int32_t)len);
    CHECK(len == 0 || memcmp(back, raw, len) == 0);
    free(packed);
    free(back);
}

/* Decodes with the window decoder, compares with `whole` when the data is
 * sound, and returns how many bytes came out before the end or the error. */
static size_t check_stream(const uint8_t *src, size_t len, size_t window_cap, const uint8_t *whole,
                           int32_t expected) {
    runeplot_font_stream stream;
    uint8_t *window = malloc(window_cap);
    size_t total = 0;
    int32_t got;
    CHECK(window != NULL);
    runeplot_font_stream_init(&stream, src, len);
    while ((got = runeplot_font_stream_read(&stream, window, window_cap)) > 0) {
        CHECK((size_t)got <= window_cap);
        if (expected >= 0) {
            CHECK(total + (size_t)got <= (size_t)expected);
            CHECK(memcmp(window, whole + total, (size_t)got) == 0);
        }
        total += (size_t)got;
    }
    if (expected >= 0) {
        CHECK(got == 0 && total == (size_t)expected);
    } else {
        CHECK(got == expected);
        CHECK(runeplot_font_stream_read(&stream, window, window_cap) == expected);
    }
    free(window);
    return total;
}

static void check_record(const uint8_t *lib, size_t len, size_t record_size, size_t index) {
    size_t offset = 0, length = 0;
    uint8_t *record;
    if (runeplot_font_compressed_record(lib, len, record_size, index, &offset, &length) != 0)
        return;
    CHECK(offset <= len && length <= len - offset);
    record = malloc(record_size ? record_size : 1);
    CHECK(record != NULL);
    CHECK(runeplot_font_decode(lib + offset, length, record, record_size) == (int32_t)record_size);
    free(record);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    size_t window_cap, record_size, len;
    uint8_t *src, *whole;
    int32_t measured;
    if (size < 2)
        return 0;
    window_cap = (size_t)data[0] % 17 + 1;
    record_size = data[1];
    len = size - 2;
    src = copy_exact(data + 2, len);

    measured = runeplot_font_decoded_size(src, len);
    if (measured >= 0) {
        /* At most 65535 bytes per 4-byte token, so -max_len bounds this. */
        const size_t need = (size_t)measured;
        whole = malloc(need ? need : 1);
        CHECK(whole != NULL);
        CHECK(runeplot_font_decode(src, len, whole, need) == measured);
        if (need > 0)
            CHECK(runeplot_font_decode(src, len, whole, need - 1) == RUNEPLOT_FONT_E_SPACE);
        /* Tiny windows over megabytes of runs only slow the search down. */
        check_stream(src, len, measured > 65536 ? window_cap * 997 : window_cap, whole, measured);
    } else {
        /* Bad data: the decoder must fail the same way once the bytes before
         * the bad unit fit, and fail for space while they do not. */
        const size_t before = check_stream(src, len, window_cap, NULL, measured);
        whole = malloc(before ? before : 1);
        CHECK(whole != NULL);
        CHECK(runeplot_font_decode(src, len, whole, before) == measured);
        if (before > 0)
            CHECK(runeplot_font_decode(src, len, whole, before - 1) == RUNEPLOT_FONT_E_SPACE);
    }
    check_record(src, len, record_size, data[0] % 4);
    check_round_trip(src, len);

    free(whole);
    free(src);
    return 0;
}
