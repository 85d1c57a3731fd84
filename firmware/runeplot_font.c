/* runeplot_font.c: the decoder and record locator; documented in runeplot_font.h. */

#include "runeplot_font.h"

/* One unit of compressed data: the byte it stands for, how many times, and
   how many input bytes it takes (1 literal, 2 short run, 4 long run). */
typedef struct unit_ {
    uint8_t value;
    uint32_t count;
    size_t size;
} unit;

/* Reads the unit at src[pos]; pos < len. */
static int32_t read_unit(const uint8_t *src, size_t len, size_t pos, unit *u) {
    const uint8_t first = src[pos];
    const size_t left = len - pos;
    u->value = first;
    if (first != 0x00 && first != 0xFF) {
        u->count = 1;
        u->size = 1;
        return RUNEPLOT_FONT_OK;
    }
    if (left < 2)
        return RUNEPLOT_FONT_E_TRUNCATED;
    if (src[pos + 1] != 0) {
        u->count = src[pos + 1];
        u->size = 2;
        return RUNEPLOT_FONT_OK;
    }
    /* A count byte of 0 means two more length bytes follow. The long form may itself encode 0,
       which yields a unit of count 0 that decodes to nothing. */
    if (left < 4)
        return RUNEPLOT_FONT_E_TRUNCATED;
    u->count = ((uint32_t)src[pos + 2] << 8) | src[pos + 3];
    u->size = 4;
    return RUNEPLOT_FONT_OK;
}

/* Lengths are counted in 32 bits whatever the width of size_t (16 bits on
   small targets), so every length up to the return type's limit works. */
static uint32_t clamp_length(size_t n) {
    /* Example: a capacity of 2^32 on a 64-bit target becomes 2^31 - 1. The comparison is done in
       64 bits so it is correct for either width of size_t. */
    return (uint64_t)n > (uint64_t)RUNEPLOT_FONT_MAX_LENGTH ? (uint32_t)RUNEPLOT_FONT_MAX_LENGTH
                                                            : (uint32_t)n;
}

static void fill(uint8_t *dst, uint8_t value, size_t count) {
    size_t i;
    for (i = 0; i < count; ++i)
        dst[i] = value;
}

/* Decodes into dst, or only measures when dst is NULL. */
static int32_t decode_units(const uint8_t *src, size_t src_len, uint8_t *dst, uint32_t cap) {
    size_t pos = 0;
    uint32_t out = 0;
    while (pos < src_len) {
        unit u;
        const int32_t error = read_unit(src, src_len, pos, &u);
        if (error != RUNEPLOT_FONT_OK)
            return error;
        /* out never exceeds cap, so cap - out cannot wrap. Example: cap 5, out 3, count 4 gives 4
           > 2, so E_SPACE is returned and nothing of this unit is written. */
        if (u.count > cap - out)
            return RUNEPLOT_FONT_E_SPACE;
        if (dst != NULL)
            fill(dst + out, u.value, (size_t)u.count); /* fits: out + count <= cap */
        out += u.count;
        pos += u.size;
    }
    /* out is at most cap, and no caller passes a cap above INT32_MAX, so the cast stays
       non-negative. */
    return (int32_t)out;
}

const char *runeplot_font_error_string(int32_t error) {
    /* Non-negative values are lengths, so they all map to "no error" before the switch. The
       RUNEPLOT_FONT_OK case in the expanded list is never reached. */
    if (error >= 0)
        return "no error";
    switch (error) {
#define RUNEPLOT_FONT_ERROR_CASE_(name, value, message)                                            \
    case value:                                                                                    \
        return message;
        /* Expands to one case line per entry of the error list, so a code added to the header is
           picked up here without further edits. */
        RUNEPLOT_FONT_ERRORS(RUNEPLOT_FONT_ERROR_CASE_)
#undef RUNEPLOT_FONT_ERROR_CASE_
    default:
        return "unknown error";
    }
}

int32_t runeplot_font_decode(const uint8_t *src, size_t src_len, uint8_t *dst, size_t dst_cap) {
    if ((src == NULL && src_len != 0) || (dst == NULL && dst_cap != 0))
        return RUNEPLOT_FONT_E_ARGUMENT;
    /* A NULL dst means "measure"; with no capacity nothing is written anyway. */
    if (dst == NULL)
        return decode_units(src, src_len, NULL, 0);
    /* With a NULL dst the cap is 0, so any unit of non-zero count fails with E_SPACE. That path
       returns 0 only for data that decodes to nothing; the full length comes from
       runeplot_font_decoded_size. */
    return decode_units(src, src_len, dst, clamp_length(dst_cap));
}

int32_t runeplot_font_decoded_size(const uint8_t *src, size_t src_len) {
    if (src == NULL && src_len != 0)
        return RUNEPLOT_FONT_E_ARGUMENT;
    return decode_units(src, src_len, NULL, (uint32_t)RUNEPLOT_FONT_MAX_LENGTH);
}

void runeplot_font_stream_init(runeplot_font_stream *stream, const uint8_t *src, size_t src_len) {
    if (stream == NULL)
        return;
    stream->src = src;
    stream->src_len = src_len;
    stream->pos = 0;
    stream->run_left = 0;
    stream->run_value = 0;
    /* The argument error is stored as the sticky error, so the check happens once here instead of
       in every read. */
    stream->error = (src == NULL && src_len != 0) ? RUNEPLOT_FONT_E_ARGUMENT : RUNEPLOT_FONT_OK;
}

int32_t runeplot_font_stream_read(runeplot_font_stream *stream, uint8_t *window,
                                  size_t window_cap) {
    uint32_t out = 0;
    uint32_t cap;
    if (stream == NULL || (window == NULL && window_cap != 0))
        return RUNEPLOT_FONT_E_ARGUMENT;
    if (stream->error != RUNEPLOT_FONT_OK)
        return stream->error;
    cap = clamp_length(window_cap);
    while (out < cap) {
        uint32_t n;
        /* A new unit is loaded only when the previous run is used up. A unit of count 0 leaves
           run_left at 0, so the loop reads the following unit without writing anything. */
        if (stream->run_left == 0) {
            unit u;
            int32_t error;
            /* Running out of input between units ends the call normally, so the final piece can be
               shorter than the window. */
            if (stream->pos == stream->src_len)
                break;
            error = read_unit(stream->src, stream->src_len, stream->pos, &u);
            if (error != RUNEPLOT_FONT_OK) {
                /* Hand out what came before the bad token first. */
                stream->error = error;
                /* Example: 3 bytes were decoded before a lone trailing FF, so this call returns 3
                   and the next call returns E_TRUNCATED. */
                return out != 0 ? (int32_t)out : error;
            }
            stream->pos += u.size;
            stream->run_left = u.count;
            stream->run_value = u.value;
            continue;
        }
        /* Takes the smaller of the free window and the remaining run. Example: a window of 4 with
           run_left 10 writes 4 bytes and keeps 6 for the next call, which is how a run can span
           calls. */
        n = cap - out < stream->run_left ? cap - out : stream->run_left;
        fill(window + out, stream->run_value, (size_t)n); /* fits: out + n <= window_cap */
        out += n;
        stream->run_left -= n;
    }
    return (int32_t)out;
}

int32_t runeplot_font_record_size(uint32_t width, uint32_t height, uint8_t scan_mode,
                                  size_t *size) {
    uint64_t bytes;
    if (size == NULL)
        return RUNEPLOT_FONT_E_ARGUMENT;
    switch (scan_mode) {
    /* Example: width 10, height 12 gives (1 + 1) * 12 = 24 bytes. In mode 1, the same cell gives
       (1 + 1) * 10 = 20 bytes. The product is taken in 64 bits because two 32-bit factors can
       overflow 32 bits. */
    case 0: /* ceil(width/8) bytes per row */
        bytes = (uint64_t)(width / 8 + (width % 8 != 0)) * height;
        break;
    case 1: /* one byte per column in each 8-row band */
        bytes = (uint64_t)(height / 8 + (height % 8 != 0)) * width;
        break;
    default:
        return RUNEPLOT_FONT_E_ARGUMENT;
    }
    if (bytes > (uint64_t)SIZE_MAX)
        return RUNEPLOT_FONT_E_RANGE;
    *size = (size_t)bytes;
    return RUNEPLOT_FONT_OK;
}

int32_t runeplot_font_record_offset(size_t library_size, size_t record_size, size_t index,
                                    size_t *offset) {
    size_t start;
    if (offset == NULL)
        return RUNEPLOT_FONT_E_ARGUMENT;
    /* Overflow test by division, done before the multiplication. A record_size of 0 skips it, and
       every index then gets offset 0. */
    if (record_size != 0 && index > SIZE_MAX / record_size)
        return RUNEPLOT_FONT_E_RANGE;
    start = index * record_size;
    /* start is checked first so that library_size - start cannot wrap. Example: library 100,
       record 24: index 3 gives start 72 and fits; index 4 gives start 96, and 24 > 4 yields
       E_RANGE. */
    if (start > library_size || record_size > library_size - start)
        return RUNEPLOT_FONT_E_RANGE;
    *offset = start;
    return RUNEPLOT_FONT_OK;
}

/* Moves *pos past the units of one record of `want` decoded bytes. */
static int32_t skip_record(const uint8_t *src, size_t len, size_t *pos, size_t want) {
    size_t done = 0;
    while (done < want) {
        unit u;
        int32_t error;
        /* The library ending at a unit boundary before the record is complete is reported as
           E_RANGE. Ending inside a token comes back from read_unit as E_TRUNCATED. */
        if (*pos == len)
            return RUNEPLOT_FONT_E_RANGE;
        error = read_unit(src, len, *pos, &u);
        if (error != RUNEPLOT_FONT_OK)
            return error;
        /* Records are compressed separately, so no run may reach past the record's end. Example:
           want 24, done 20, a run of 8 gives 8 > 4, so E_BOUNDARY is returned. */
        if (u.count > want - done)
            return RUNEPLOT_FONT_E_BOUNDARY;
        done += u.count;
        *pos += u.size;
    }
    return RUNEPLOT_FONT_OK;
}

int32_t runeplot_font_compressed_record(const uint8_t *library, size_t library_size,
                                        size_t record_size, size_t index, size_t *offset,
                                        size_t *length) {
    size_t pos = 0;
    size_t start;
    size_t i;
    int32_t error;
    if ((library == NULL && library_size != 0) || offset == NULL || length == NULL)
        return RUNEPLOT_FONT_E_ARGUMENT;
    /* Without this early return, skip_record would do nothing for a want of 0, and every index
       would succeed at position 0 anyway. This returns that result directly, without the walk. */
    if (record_size == 0) {
        *offset = 0;
        *length = 0;
        return RUNEPLOT_FONT_OK;
    }
    /* There is no index, so every earlier record is walked unit by unit. Each call leaves pos at
       the first byte of the next record. */
    for (i = 0; i < index; ++i) {
        error = skip_record(library, library_size, &pos, record_size);
        if (error != RUNEPLOT_FONT_OK)
            return error;
    }
    start = pos;
    error = skip_record(library, library_size, &pos, record_size);
    if (error != RUNEPLOT_FONT_OK)
        return error;
    *offset = start;
    *length = pos - start;
    return RUNEPLOT_FONT_OK;
}
