/****************************************************************************
 *
 * runeplot_font.h
 *
 *   Target-side access to Runeplot font data: the run-length decoder and
 *   the record locator of BIN font libraries.
 *
 *   C99.  Needs only <stdint.h> and <stddef.h>; allocates nothing, keeps no
 *   global state, never reads or writes outside the buffers it is given.
 *   Every function is reentrant; a stream object belongs to one caller.
 *
 *   Compressed font data is a sequence of units, read from first byte to
 *   last:
 *
 *     00 c          c bytes of 0x00 (c = 1..255)
 *     00 00 hi lo   a run of 0x00 whose length is the big-endian number
 *                   hi * 256 + lo
 *     FF c          c bytes of 0xFF (c = 1..255)
 *     FF 00 hi lo   a run of 0xFF of the big-endian length hi * 256 + lo
 *     other byte    that byte itself (a literal)
 *
 *   A count byte of 0 always announces the two-byte length.  Runs longer
 *   than 65535 bytes are written as several consecutive run tokens.  The
 *   encoder writes two-byte lengths of 256 to 65535 only; the decoder reads
 *   any value, including 0 (a run of no bytes), exactly as the rule says.
 *
 *   Example: 00 03 FF 01 12 FF 02 00 01 decodes to 00 00 00 FF 12 FF FF 00.
 *
 *   A BIN font library is a flat file of records, one per character in
 *   list order, with no header and no separators.  Without compression
 *   every record has the same size (see `runeplot_font_record_size'); with
 *   compression each record is the compressed form of one such record,
 *   compressed on its own, so record boundaries fall between units.
 *
 */

#ifndef RUNEPLOT_FONT_H
#define RUNEPLOT_FONT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/**************************************************************************
 *
 * @section:
 *   errors
 *
 * @description:
 *   Functions that return a length return it as a non-negative value and
 *   report failure as one of these negative codes.  Functions that return
 *   no length return RUNEPLOT_FONT_OK (0) on success.
 *
 *   Each code is one line of RUNEPLOT_FONT_ERRORS:
 *   (name, value, message).  `runeplot_font_error_string' maps a code to
 *   its message.
 */
#define RUNEPLOT_FONT_ERRORS(X)                                                                    \
    X(RUNEPLOT_FONT_OK, 0, "no error")                                                             \
    X(RUNEPLOT_FONT_E_TRUNCATED, -1, "compressed data ends inside a run token")                    \
    X(RUNEPLOT_FONT_E_SPACE, -2, "decoded data does not fit the output buffer")                    \
    X(RUNEPLOT_FONT_E_ARGUMENT, -3, "null pointer for a non-empty buffer")                         \
    X(RUNEPLOT_FONT_E_RANGE, -4, "record lies beyond the end of the library")                      \
    X(RUNEPLOT_FONT_E_BOUNDARY, -5, "a run crosses the end of a record")

#define RUNEPLOT_FONT_ERROR_ENUM_(name, value, message) name = (value),
typedef enum runeplot_font_error_ {
    RUNEPLOT_FONT_ERRORS(RUNEPLOT_FONT_ERROR_ENUM_)
} runeplot_font_error;
#undef RUNEPLOT_FONT_ERROR_ENUM_

/**************************************************************************
 *
 * @macro:
 *   RUNEPLOT_FONT_MAX_LENGTH
 *
 * @description:
 *   The largest length a function can return (2^31 - 1).  A capacity or
 *   window larger than this is used as if it were this large, so decoded
 *   data longer than this is reported as RUNEPLOT_FONT_E_SPACE.
 */
#define RUNEPLOT_FONT_MAX_LENGTH INT32_MAX

/**************************************************************************
 *
 * @function:
 *   runeplot_font_error_string
 *
 * @description:
 *   The message of an error code.
 *
 * @input:
 *   error ::
 *     A value returned by any function of this header.
 *
 * @return:
 *   A static, NUL-terminated English text; "no error" for every
 *   non-negative value and "unknown error" for a negative value that is
 *   no code of this header.
 */
const char *runeplot_font_error_string(int32_t error);

/**************************************************************************
 *
 * @function:
 *   runeplot_font_decode
 *
 * @description:
 *   Decodes a whole block of compressed font data into a caller's buffer.
 *
 * @input:
 *   src ::
 *     The compressed bytes.  May be NULL when `src_len' is 0.
 *
 *   src_len ::
 *     Number of compressed bytes.
 *
 *   dst ::
 *     The output buffer.  May be NULL when `dst_cap' is 0.
 *
 *   dst_cap ::
 *     Number of bytes `dst' can take.
 *
 * @return:
 *   The number of decoded bytes written to `dst' (0 for empty input), or:
 *
 *   RUNEPLOT_FONT_E_TRUNCATED ::
 *     The input ends inside a run token (a lone 00 or FF, or a two-byte
 *     length cut short).
 *
 *   RUNEPLOT_FONT_E_SPACE ::
 *     The decoded data is longer than `dst_cap'.
 *
 *   RUNEPLOT_FONT_E_ARGUMENT ::
 *     `src' is NULL with a non-zero `src_len', or `dst' is NULL with a
 *     non-zero `dst_cap'.
 *
 * @note:
 *   On failure `dst' holds the decoded bytes of the units before the one
 *   that failed; nothing beyond `dst_cap' is ever written.  To learn the
 *   needed capacity first, call `runeplot_font_decoded_size'.
 */
int32_t runeplot_font_decode(const uint8_t *src, size_t src_len, uint8_t *dst, size_t dst_cap);

/**************************************************************************
 *
 * @function:
 *   runeplot_font_decoded_size
 *
 * @description:
 *   Checks a block of compressed font data and measures it without
 *   writing anything.
 *
 * @input:
 *   src ::
 *     The compressed bytes.  May be NULL when `src_len' is 0.
 *
 *   src_len ::
 *     Number of compressed bytes.
 *
 * @return:
 *   The decoded length, or RUNEPLOT_FONT_E_TRUNCATED,
 *   RUNEPLOT_FONT_E_ARGUMENT, or RUNEPLOT_FONT_E_SPACE when the decoded
 *   length exceeds RUNEPLOT_FONT_MAX_LENGTH.
 */
int32_t runeplot_font_decoded_size(const uint8_t *src, size_t src_len);

/**************************************************************************
 *
 * @struct:
 *   runeplot_font_stream
 *
 * @description:
 *   A decoder that hands out the decoded bytes piece by piece, for devices
 *   that cannot hold a whole glyph: each call fills a small window (one
 *   display page, one LCD column band) and keeps its place in the input,
 *   even in the middle of a run.
 *
 *   Set it up with `runeplot_font_stream_init'; treat the fields as
 *   private.  The stream reads `src' on every call, so the compressed
 *   bytes must stay in place until the last call.
 */
typedef struct runeplot_font_stream_ {
    const uint8_t *src; /* the compressed bytes */
    size_t src_len;     /* their number */
    size_t pos;         /* next unread input byte */
    uint32_t run_left;  /* bytes of the current run still to deliver */
    uint8_t run_value;  /* 0x00 or 0xFF while run_left is non-zero */
    int32_t error;      /* sticky: once set, every call returns it */
} runeplot_font_stream;

/**************************************************************************
 *
 * @function:
 *   runeplot_font_stream_init
 *
 * @description:
 *   Starts a stream at the first byte of a block of compressed data.
 *
 * @inout:
 *   stream ::
 *     The stream to set up.  Must not be NULL.
 *
 * @input:
 *   src ::
 *     The compressed bytes.  May be NULL when `src_len' is 0.
 *
 *   src_len ::
 *     Number of compressed bytes.
 *
 * @note:
 *   A NULL `src' with a non-zero `src_len' makes every read of the stream
 *   return RUNEPLOT_FONT_E_ARGUMENT.
 */
void runeplot_font_stream_init(runeplot_font_stream *stream, const uint8_t *src, size_t src_len);

/**************************************************************************
 *
 * @function:
 *   runeplot_font_stream_read
 *
 * @description:
 *   Decodes the next bytes of a stream into a window.
 *
 * @inout:
 *   stream ::
 *     A stream set up by `runeplot_font_stream_init'.  Must not be NULL.
 *
 * @output:
 *   window ::
 *     Receives the next decoded bytes.  May be NULL when `window_cap' is 0.
 *
 * @input:
 *   window_cap ::
 *     Size of the window.
 *
 * @return:
 *   The number of bytes written: `window_cap' while enough data remains,
 *   fewer for the last piece, 0 once the data is used up (or when
 *   `window_cap' is 0).  Or a negative code:
 *
 *   RUNEPLOT_FONT_E_TRUNCATED ::
 *     The input ends inside a run token.
 *
 *   RUNEPLOT_FONT_E_ARGUMENT ::
 *     A NULL `stream', a NULL `window' with a non-zero `window_cap', or a
 *     stream set up with a NULL `src' and a non-zero `src_len'.
 *
 * @note:
 *   A truncated token is reported only after the bytes before it have
 *   been handed out: the call that reaches it returns what it decoded so
 *   far, and the next call returns RUNEPLOT_FONT_E_TRUNCATED.  Errors of
 *   the data are sticky: every later call returns the same code.  A call
 *   never looks at input beyond the units it needs to fill the window, so
 *   reading `n' bytes of a record in the middle of a library stops at the
 *   record's end when `n' is the record size.
 */
int32_t runeplot_font_stream_read(runeplot_font_stream *stream, uint8_t *window, size_t window_cap);

/**************************************************************************
 *
 * @function:
 *   runeplot_font_record_size
 *
 * @description:
 *   The size of one uncompressed record of a BIN library, the engine's
 *   output size for a cell of `width' x `height' pixels.
 *
 * @input:
 *   width ::
 *     Cell width in pixels.
 *
 *   height ::
 *     Cell height in pixels.
 *
 *   scan_mode ::
 *     0 horizontal scan: ceil(width/8) bytes per row, `height' rows.
 *     1 vertical scan: ceil(height/8) bands of `width' bytes (one byte per
 *     column of an 8-row band).
 *
 * @output:
 *   size ::
 *     The record size in bytes.  Must not be NULL.
 *
 * @return:
 *   RUNEPLOT_FONT_OK, RUNEPLOT_FONT_E_ARGUMENT for another scan mode or a
 *   NULL `size', or RUNEPLOT_FONT_E_RANGE when the size does not fit a
 *   size_t.
 */
int32_t runeplot_font_record_size(uint32_t width, uint32_t height, uint8_t scan_mode, size_t *size);

/**************************************************************************
 *
 * @function:
 *   runeplot_font_record_offset
 *
 * @description:
 *   Locates a record of an uncompressed BIN library, where every record
 *   has the same size.
 *
 * @input:
 *   library_size ::
 *     Size of the whole library in bytes.
 *
 *   record_size ::
 *     Size of one record (see `runeplot_font_record_size').
 *
 *   index ::
 *     Record number counted from 0: the first character of the list is
 *     record 0.
 *
 * @output:
 *   offset ::
 *     The byte offset of the record's first byte: `index' x `record_size'.
 *     Must not be NULL.
 *
 * @return:
 *   RUNEPLOT_FONT_OK when the whole record lies inside the library;
 *   RUNEPLOT_FONT_E_RANGE when it does not (or the offset overflows);
 *   RUNEPLOT_FONT_E_ARGUMENT for a NULL `offset'.
 */
int32_t runeplot_font_record_offset(size_t library_size, size_t record_size, size_t index,
                                    size_t *offset);

/**************************************************************************
 *
 * @function:
 *   runeplot_font_compressed_record
 *
 * @description:
 *   Locates a record of a compressed BIN library.  Such a library holds
 *   no index: the function walks the units from the start, without
 *   writing anything, record after record, until it has passed `index'
 *   records of `record_size' decoded bytes each, then measures the record
 *   itself.  Decode it with
 *   `runeplot_font_decode(library + offset, length, dst, record_size)'.
 *
 * @input:
 *   library ::
 *     The library bytes.  May be NULL when `library_size' is 0.
 *
 *   library_size ::
 *     Their number.
 *
 *   record_size ::
 *     Decoded size of one record (see `runeplot_font_record_size').
 *
 *   index ::
 *     Record number counted from 0.
 *
 * @output:
 *   offset ::
 *     The byte offset of the record's first compressed byte.  Must not be
 *     NULL.
 *
 *   length ::
 *     The number of compressed bytes of the record.  Must not be NULL.
 *
 * @return:
 *   RUNEPLOT_FONT_OK; RUNEPLOT_FONT_E_RANGE when the library ends before
 *   the record is complete; RUNEPLOT_FONT_E_BOUNDARY when a run crosses
 *   the end of a record (a wrong `record_size' or a damaged library);
 *   RUNEPLOT_FONT_E_TRUNCATED when the library ends inside a run token;
 *   RUNEPLOT_FONT_E_ARGUMENT for NULL pointers.  `offset' and `length'
 *   are written only on success.
 *
 * @note:
 *   The cost is one step per unit up to the record's end.  With a
 *   `record_size' of 0 every record is empty and starts at offset 0.
 */
int32_t runeplot_font_compressed_record(const uint8_t *library, size_t library_size,
                                        size_t record_size, size_t index, size_t *offset,
                                        size_t *length);

#ifdef __cplusplus
}
#endif

#endif /* RUNEPLOT_FONT_H */
