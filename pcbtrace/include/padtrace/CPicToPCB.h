/****************************************************************************
 *
 * CPicToPCB.h
 *
 *   Padtrace: turns a monochrome picture into horizontal PCB track
 *   segments and writes them as a PCB text file.
 *
 *   Input picture (the packed picture layout):
 *
 *     Rows from the top, ceil(width/8) bytes per row with no further
 *     padding.  Within a byte the most significant bit is the leftmost
 *     pixel.  A set bit is a pixel that becomes track.  The bits beyond
 *     the width in the last byte of a row are no pixels and are ignored,
 *     whatever they hold.
 *
 *   Segment:
 *
 *     One horizontal run of set pixels in one row, held as four unsigned
 *     32-bit values in this order: start column, row, end column, row.
 *     Columns and rows count pixels from 0 at the top-left corner; the end
 *     column is the last set pixel of the run (inclusive).  Segments are
 *     ordered by row from the top, and within a row from the left.
 *
 *   Typical use:
 *
 *     CPicToPCB tracer;
 *     if (tracer.ExtractData(width, height, size, picture))
 *         tracer.CreateFileA();
 *
 *   The class never throws, prints or aborts; failures are bool results.
 *   One object is used by one thread at a time.
 *
 */

#ifndef PADTRACE_CPICTOPCB_H
#define PADTRACE_CPICTOPCB_H

#include <cstdint>

#if defined(_WIN32)
#if defined(PADTRACE_BUILDING)
#define PADTRACE_API __declspec(dllexport)
#else
#define PADTRACE_API __declspec(dllimport)
#endif
#else
#define PADTRACE_API __attribute__((visibility("default")))
#endif

/**************************************************************************
 *
 * @class:
 *   CPicToPCB
 *
 * @description:
 *   Holds the segments of one extraction.  Constructed empty, filled by
 *   `ExtractData', read through `GetLinesNum' and `GetLinesPos' or written
 *   out by `CreateFileA', destroyed.
 *
 *   Objects cannot be copied (each owns its segment array); they can be
 *   moved, which leaves the source empty.
 */
class PADTRACE_API CPicToPCB {
  public:
    /**********************************************************************
     *
     * @description:
     *   An empty tracer: `GetLinesNum' returns 0, `GetLinesPos' null.
     */
    CPicToPCB() noexcept;

    /**********************************************************************
     *
     * @description:
     *   Releases the segment array.
     */
    ~CPicToPCB();

    CPicToPCB(const CPicToPCB &) = delete;
    CPicToPCB &operator=(const CPicToPCB &) = delete;

    /**********************************************************************
     *
     * @description:
     *   Takes over the segments of `other', which becomes empty.
     */
    CPicToPCB(CPicToPCB &&other) noexcept;
    CPicToPCB &operator=(CPicToPCB &&other) noexcept;

    /**********************************************************************
     *
     * @function:
     *   ExtractData
     *
     * @description:
     *   Finds every run of set pixels in every row of a picture.
     *
     * @input:
     *   width ::
     *     Picture width in pixels.
     *
     *   height ::
     *     Picture height in pixels.
     *
     *   size ::
     *     The number of bytes the caller holds at `picture'.  Must be at
     *     least ceil(width/8) x height (computed in 64 bits); bytes beyond
     *     that are not read.
     *
     *   picture ::
     *     The packed picture.  May be null only when `size' is 0.
     *
     * @return:
     *   True on success.  The object then holds the segments found, or,
     *   when the picture has no set pixel at all, keeps the segments it
     *   held before (a new object stays empty).
     *
     *   False, with the object unchanged, when `size' is too small, when
     *   `picture' is null with a non-zero `size', when the segments would
     *   need more than 2^32 - 1 values, or when their array cannot be
     *   allocated.
     *
     * @note:
     *   Blank bytes outside a run are skipped whole.
     */
    bool ExtractData(uint32_t width, uint32_t height, uint32_t size,
                     const uint8_t *picture) noexcept;

    /**********************************************************************
     *
     * @function:
     *   GetLinesNum
     *
     * @return:
     *   The number of values held: four per segment.
     */
    uint32_t GetLinesNum() const noexcept;

    /**********************************************************************
     *
     * @function:
     *   GetLinesPos
     *
     * @return:
     *   The values, segment after segment (start column, row, end column,
     *   row), or null when nothing has been extracted.  Owned by the
     *   object; valid until the next successful `ExtractData' that finds
     *   segments, a move, or destruction.
     */
    const uint32_t *GetLinesPos() const noexcept;

    /**********************************************************************
     *
     * @function:
     *   CreateFileA
     *
     * @description:
     *   Writes the held segments as the PCB text file at the fixed path:
     *   "D:\POS.TXT" on Windows, "POS.TXT" in the current working
     *   directory elsewhere.  Same as `WritePcbFile' on that path, with
     *   the result dropped: failure is not reported.
     */
    void CreateFileA() const noexcept;

    /**********************************************************************
     *
     * @function:
     *   WritePcbFile
     *
     * @description:
     *   Writes the held segments as a PCB text file, creating the file or
     *   replacing its content.  Every line ends with CR LF:
     *
     *     PCB FILE 6 VERSION 2.70
     *     0 1 0 0 0 0 0 0 0 0
     *     then for each segment three lines:
     *       FT
     *       0 0 <start> <row> <end> <row> 1 1 0 0
     *        0 0 1                      (beginning with a space)
     *     an empty line
     *     ENDPCB
     *
     *   Coordinates are the pixel numbers in decimal, without scaling or
     *   offset.  The text is written to a temporary file of a name of its
     *   own beside the target (no file already there is touched), put on
     *   the disk and renamed over the target, so a failed write leaves the
     *   old file as it was.
     *
     * @input:
     *   path ::
     *     The file to write.  Must not be null.
     *
     * @return:
     *   True when the whole file was written.
     */
    bool WritePcbFile(const char *path) const noexcept;

  private:
    uint32_t LinesNum;  // values held, four per segment
    uint32_t *LinesPos; // owned; null while empty
};

#endif /* PADTRACE_CPICTOPCB_H */
