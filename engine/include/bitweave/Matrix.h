/****************************************************************************
 *
 * bitweave/Matrix.h
 *
 *   The glyph encoding engine: class Matrix turns a small picture into the
 *   font data bytes of dot-matrix displays and game consoles.
 *
 *   One object serves one conversion.  The caller hands over a picture
 *   (which stays the caller's), sets the operation codes, asks for one
 *   result, reads it through the accessors and destroys the object.
 *
 *   Every result is computed on request and cached behind a ready flag.
 *   Changing an input discards exactly the results that depend on it.
 *   Failures are reported by a `false' result and the error-flag byte
 *   (GetErrorInfo); the engine never throws, prints or aborts, and every
 *   buffer it allocates is allocated without throwing.
 *
 *   All counts and dimensions are unsigned 32-bit; every product of
 *   sizes is formed in 64 bits, and a result that would not fit in
 *   32 bits is refused like an allocation that failed.
 *
 *   An object is used by one thread at a time; nothing is locked.  The
 *   engine's tables are constant, so separate objects may run at once.
 *
 ****************************************************************************/

#ifndef BITWEAVE_MATRIX_H
#define BITWEAVE_MATRIX_H

#include <cstdint>
#include <vector>

#if defined(_WIN32)
#if defined(BITWEAVE_BUILDING)
#define BITWEAVE_API __declspec(dllexport)
#else
#define BITWEAVE_API __declspec(dllimport)
#endif
#else
#define BITWEAVE_API __attribute__((visibility("default")))
#endif

/****************************************************************************
 *
 * @section: picture_layouts
 *
 *   Packed picture
 *     Input of the scans, the compression, the hex text and the tile
 *     modes.  Rows from top to bottom; each row is ceil(width/8) bytes
 *     with no further padding; within a byte the most significant bit is
 *     the leftmost pixel; a set bit is an inked pixel.  Its size is
 *     ceil(width/8) * height bytes.  The bits beyond the width in a row's
 *     last byte carry no pixel: the scans clear them, the tile modes take
 *     them as they stand.
 *
 *   Indexed picture
 *     Input of the colour modes.  One byte per pixel, rows from top to
 *     bottom, row stride equal to the width; size width * height bytes.
 *
 *   The engine never writes to the picture, never copies it and never
 *   frees it.  It must stay alive and unchanged while producers run,
 *   since every producer reads it afresh.
 *
 * @section: error_bits
 *
 *   GetErrorInfo returns these bits (bits 5 to 7 are never set):
 *
 *     1  (bit 0)  the declared size is smaller than ceil(width/8) * height
 *                 (construction, InputData) or than width * height (the
 *                 colour modes), or a null picture was declared with a
 *                 non-zero size.  Producers of the packed picture fail
 *                 while it is set.
 *     2  (bit 1)  OutBuff cannot be allocated (or its size exceeds 32 bits).
 *     4  (bit 2)  CharBuff cannot be allocated (or its size exceeds 32 bits).
 *     8  (bit 3)  CompressBuff cannot be allocated.
 *     16 (bit 4)  ColorBuff or PalletBuff cannot be allocated (or the tile
 *                 data would exceed 32 bits).
 *
 *   A bit is cleared when the same step next succeeds.  InitParameters
 *   and a successful CopyParameters clear all bits.
 *
 * @section: operation_codes
 *
 *   scan mode  0  horizontal: each byte holds 8 pixels of one row.
 *              1  vertical: each byte holds 8 pixels of one column
 *                 within an 8-row band.
 *              other values compute no bytes (see CreativeOutData).
 *   bit order  1  every result byte bit-reversed (first pixel in the
 *                 least significant bit); any other value: as scanned
 *                 (first pixel in the most significant bit).
 *   text form  0  none, 1  C ("0X1F,"), 2  assembler ("1FH,").
 *
 *   All three are 0 after construction and after InputData.
 *
 ****************************************************************************/

class BITWEAVE_API Matrix {
  public:
    /************************************************************************
     * Matrix (picture)
     *
     *   Builds an object on a packed picture.
     *
     * Inputs:
     *   src    :: the picture; not owned, not copied.
     *   size   :: the number of bytes the caller declares for it.
     *   width  :: width in pixels.
     *   height :: height in pixels.
     *
     * Note:
     *   The picture is refused (error bit 0, the object stays empty) when
     *   `size' is smaller than ceil(width/8) * height, computed in 64 bits,
     *   or when `src' is null and `size' is not 0.  A width or height of 0
     *   is accepted: it needs 0 bytes.
     */
    Matrix(const uint8_t *src, uint32_t size, uint32_t width, uint32_t height);

    /* An empty object: no picture, all codes 0, colour count 4. */
    Matrix();

    /* A copy: see CopyParameters.  The picture is shared, results duplicated. */
    Matrix(const Matrix &other);

    /* Releases every result buffer (ReleaseMem); the picture stays the caller's. */
    ~Matrix();

    /************************************************************************
     * operator=
     *
     *   Releases this object's results, resets it (InitParameters) and
     *   copies `other' (CopyParameters).  Assigning an object to itself
     *   leaves it as it was.
     */
    Matrix &operator=(const Matrix &other);

    /************************************************************************
     * CopyParameters
     *
     *   Makes this object a copy of `other'.
     *
     *   When `other' holds no picture (null picture pointer) nothing is
     *   copied and this object is left as it was.  Otherwise this object's
     *   own results are released first, then copied: the picture pointer
     *   (shared, not duplicated), declared size, width, height and the
     *   three codes; and each result `other' holds ready, duplicated into
     *   a buffer of this object's own: the monochrome bytes with their
     *   geometry and ready state (a copy made after a bit-order change
     *   stays not-ready, as its source), the compressed form, the text,
     *   the tile result with its tile mode, and the colour results
     *   together with their colour count.  A copy stays valid after the
     *   source is destroyed.
     *
     * Error bits:
     *   All cleared on success.  A result whose copy cannot be allocated
     *   is left out (it is computed again on request) and sets the bit of
     *   that result (tile results: no bit).
     *
     *   Copying an object onto itself does nothing.
     */
    void CopyParameters(const Matrix &other);

    /************************************************************************
     * InitParameters
     *
     *   Releases every result, then sets all fields to 0 and all pointers
     *   to null: no picture, codes 0, colour count 4, no ready flags,
     *   ErrorInfo 0.
     */
    void InitParameters();

    /************************************************************************
     * InputData
     *
     *   Puts a new packed picture into a used object, as the constructor
     *   does: releases all results, resets every field (the codes are 0
     *   again) and checks the size.  Arguments as the constructor's.
     */
    void InputData(const uint8_t *src, uint32_t size, uint32_t width, uint32_t height);

    /************************************************************************
     * ReleaseMem
     *
     *   Releases OutBuff, CharBuff, CompressBuff, GrayBuff, ColorBuff and
     *   PalletBuff (their pointer accessors then return null), sets the
     *   compressed and tile sizes to 0 and clears all seven ready flags.
     *   The picture, the codes, the tile mode, the colour count and the
     *   other sizes are kept: a size accessor may still return the last
     *   size until the result is built again.
     */
    void ReleaseMem();

    /* True exactly when picture pointer, declared size, height and width are all non-zero. */
    bool JudgeInputParameters() const;

    /************************************************************************
     * SetOperation
     *
     *   Sets the three operation codes (see @operation_codes) and discards
     *   what depends on each code that changed:
     *
     *     text form  :: the text.
     *     bit order  :: the text and the compressed form; OutBuff is kept
     *                   and refilled in place by the next CreativeOutData.
     *     scan mode  :: every result (ReleaseMem).
     *
     *   A call that changes nothing discards nothing.  The last argument
     *   is accepted and ignored; pass null.
     */
    void SetOperation(uint8_t scanMode, uint8_t upsetMode, uint8_t charMode,
                      const void *reserved = nullptr);

    /************************************************************************
     * CalBuffSize
     *
     *   Returns ceil(width/8) * height, the size of a packed picture.  A
     *   width or height of 0 gives 0.  A product that does not fit in
     *   32 bits gives 0xFFFFFFFF; the constructor's check itself uses the
     *   exact 64-bit product, so such a picture is always refused.
     */
    uint32_t CalBuffSize(uint32_t width, uint32_t height) const;

    /************************************************************************
     * GetDoingBuffSize
     *
     *   Fills in the result geometry of the current scan mode (W, H the
     *   picture's size; W8, H8 rounded up to a multiple of 8):
     *
     *     scan 0 :: OutBmpWidth W8, OutBmpHeight H, BuffSize the declared
     *               picture size.
     *     scan 1 :: OutBmpWidth W, OutBmpHeight H8, BuffSize H8/8 * W.
     *     other  :: nothing changes.
     *
     *   An OutBuff allocated for another size (CreativeOutBuff called
     *   before the geometry was known) is released, so that GetBuffPoint
     *   never hands out fewer bytes than GetBuffSize announces.
     *
     * Return:
     *   False when error bit 0 is set (nothing changes), or when the
     *   geometry does not fit 32 bits (error bit 1); else true.
     */
    bool GetDoingBuffSize();

    /************************************************************************
     * CreativeOutBuff
     *
     *   Makes sure OutBuff exists: allocates BuffSize zeroed bytes unless
     *   a buffer of that size is already allocated (one allocated before
     *   the geometry was known is replaced).
     *
     * Error bits:
     *   Bit 1 set (and false returned) when the allocation fails, cleared
     *   when it succeeds.
     */
    bool CreativeOutBuff();

    /************************************************************************
     * CreativeOutData
     *
     *   Computes the monochrome result bytes for the current scan mode and
     *   bit order into OutBuff (GetBuffPoint, GetBuffSize, GetOutBmpWidth,
     *   GetOutBmpHeight).  Returns at once when they are ready.
     *
     *   Horizontal scan (0): the packed picture itself, row after row,
     *   top row first, leftmost byte first, the bits beyond the width in
     *   each row's last byte cleared.  The result has exactly the declared
     *   size; declared bytes beyond ceil(width/8) * height come out as 0.
     *
     *   Vertical scan (1): ceil(height/8) bands of `width' bytes each,
     *   band after band from the top, column after column from the left.
     *   Byte x of band b holds the column x pixels of rows 8b (bit 7) to
     *   8b+7 (bit 0); rows beyond the height are blank.
     *
     *   Bit order 1 then reverses every byte (bit 7 <-> bit 0, ...).
     *
     *   Any other scan mode writes nothing and returns true without
     *   marking the bytes ready; OutBuff then holds zeros.
     *
     * Return:
     *   False after a refused picture (bit 0) or when OutBuff cannot be
     *   allocated (bit 1).
     */
    bool CreativeOutData();

    /* Applies the bit order to one byte: reversed when the bit order is 1, else unchanged. */
    uint8_t DoUpsetOperation(uint8_t value) const;

    /************************************************************************
     * Compress
     *
     *   Makes the monochrome bytes if needed and run-length encodes them
     *   into CompressBuff (GetCompressBuffPoint, GetCompressBuffSize).
     *   Returns at once when the compressed form is ready.
     *
     *   Encoding, read from the first byte to the last:
     *
     *     00 c           c bytes of 0x00, c from 1 to 255
     *     00 00 hi lo    a run of 0x00 of big-endian length 256 to 65535
     *     FF c           c bytes of 0xFF
     *     FF 00 hi lo    a run of 0xFF of big-endian length 256 to 65535
     *     other byte     that byte itself
     *
     *   Every maximal run of 0x00 or 0xFF becomes a token, however short
     *   (a lone 0x00 is 00 01).  A run longer than 65535 bytes is written
     *   as consecutive tokens of 65535 bytes and a last token for the
     *   rest, so the same decoding rule reads it back.  An empty result
     *   compresses to an empty buffer.
     *
     * Return:
     *   False when the monochrome bytes cannot be made, or when
     *   CompressBuff cannot be allocated (bit 3).
     */
    bool Compress();

    /************************************************************************
     * InsertCompressData
     *
     *   Appends the token(s) of one run to `out': the value, then the
     *   length as one count byte (1 to 255) or as 00, high byte, low byte
     *   (256 to 65535); longer runs become several tokens as described
     *   under Compress.  A length of 0 appends nothing.  Growing `out'
     *   may throw std::bad_alloc, as any std::vector does.
     */
    static void InsertCompressData(std::vector<uint8_t> &out, uint8_t value, uint32_t length);

    /************************************************************************
     * CreativeOutCharBuff
     *
     *   Makes the monochrome bytes if needed and allocates CharBuff for
     *   the current text form: 5 characters per byte for C, 4 for
     *   assembler, none for any other form.  Returns at once when the text
     *   buffer is ready.
     *
     * Error bits:
     *   Bit 2 when CharBuff cannot be allocated.
     */
    bool CreativeOutCharBuff();

    /************************************************************************
     * CreativeOutCharData
     *
     *   Renders the monochrome bytes as one line of hexadecimal text in
     *   CharBuff (GetCharBuffPoint, GetCharBuffSize), remade on every
     *   call.  Upper-case digits, no spaces, no line break; a NUL takes
     *   the place of the last comma.  For the bytes 00 1F A0:
     *
     *     C form          "0X00,0X1F,0XA0" and NUL   (15 bytes)
     *     assembler form  "00H,1FH,A0H" and NUL      (12 bytes)
     *
     *   The assembler form puts no 0 before a leading letter digit (FFH).
     *   Text form 0 (or undefined) gives no text (size 0) and true; so
     *   does an empty result.
     *
     * Return:
     *   False when the bytes or CharBuff cannot be made (bit 2), or when
     *   the writer refuses the buffer.
     */
    bool CreativeOutCharData();

    /************************************************************************
     * CHexToChar / AsmHexToChar
     *
     *   Write the C form or the assembler form of the current bytes into
     *   CharBuff (see CreativeOutCharData).
     *
     * Return:
     *   False, writing nothing, unless CharBuff is ready and was sized for
     *   this form from the current bytes (a buffer made for the other
     *   form would be overrun).
     */
    bool CHexToChar();
    bool AsmHexToChar();

    /************************************************************************
     * TDataInGMode
     *
     *   Copies the packed picture into tile order: for each band b (from
     *   the top), for each byte column c (from the left), the 8 bytes of
     *   rows 8b to 8b+7 in column c, as they stand (padding bits kept).
     *   Rows beyond the height and columns beyond ceil(width/8) count as
     *   blank (0); nothing outside the caller's picture is read.
     *
     * Inputs:
     *   bands        :: number of 8-row bands.
     *   tilesPerBand :: number of byte columns.
     *   dest         :: receives bands * tilesPerBand * 8 bytes.
     */
    void TDataInGMode(const uint32_t bands, const uint32_t tilesPerBand, uint8_t *dest) const;

    /************************************************************************
     * DoGrayMode
     *
     *   Paints the packed picture into 8x8 bit-plane tiles (GetGrayBuffPoint,
     *   GetGrayBuffSize): inked pixels in one colour number, blank pixels
     *   in colour number 0.  Tiles band by band from the top, left to right
     *   within a band; each plane is 8 bytes, one per tile row from the
     *   top, the most significant bit the leftmost pixel.
     *
     *     tile mode 1, 2, 3 :: 2 planes, colour 1, 2, 3; 16 bytes per tile:
     *                          bytes 0-7 colour bit 0, bytes 8-15 colour bit 1.
     *     tile mode 4       :: 2 planes, colour 0.
     *     tile mode 11..25  :: 4 planes, colour mode-10; 32 bytes per tile:
     *                          bytes 0-7 colour bit 3, 8-15 bit 2, 16-23
     *                          bit 1, 24-31 bit 0.
     *     tile mode 26      :: 4 planes, colour 0.
     *
     *   Rows below the height (a height not a multiple of 8) count as
     *   blank.  Padding bits of each row are taken as they stand.
     *
     * Return:
     *   False after a refused picture, for any other tile mode (the held
     *   result stays) and when the buffer cannot be allocated (size 0, no
     *   error bit).  Asking again for the held tile mode returns at once.
     */
    bool DoGrayMode(const uint8_t grayMode);

    /************************************************************************
     * TrsGrayData0 / TrsGrayData1
     *
     *   Write one row of a tile.  For each plane, the byte is `b' where the
     *   tile mode's colour number has that plane's bit set, `a' where not.
     *
     *   TrsGrayData0 :: 2 planes: p[0] colour bit 0, p[8] colour bit 1;
     *                   tile mode 0 or any mode above 4 writes 0 to both.
     *   TrsGrayData1 :: 4 planes: p[0], p[8], p[16], p[24] colour bits 3,
     *                   2, 1, 0; tile modes 0 to 10 or above 26 write 0.
     */
    static void TrsGrayData0(uint8_t *p, uint8_t grayMode, uint8_t a, uint8_t b);
    static void TrsGrayData1(uint8_t *p, uint8_t grayMode, uint8_t a, uint8_t b);

    /* The smallest pixel value that the NES colour map turns into `nesColour'; 0 when none does. */
    uint8_t SearchColorIndex(const uint8_t &nesColour) const;

    /************************************************************************
     * DoColorMode
     *
     *   Turns the indexed picture into NES tile data (GetColorBuffPoint,
     *   GetColorBuffSize) and its palette (GetPalletBuffPoint,
     *   GetPalletBuffSize).  Without argument: 4 colours; with any
     *   argument: 16 colours (callers pass 16).
     *
     *   Each pixel value goes through the fixed NES colour map; the
     *   distinct NES colours met, walking tile by tile, row by row, left
     *   to right, fill the palette: in the 4-colour mode the first colour
     *   takes slot 3, the next 2, 1, 0, and then the background colour
     *   (0x0E) moves to slot 0 (ModifyColorMode); in the 16-colour mode
     *   the first colour takes slot 0, the next 1, and so on.  Unused
     *   slots hold 0x00, except that an empty 16-colour palette starts
     *   FF 00 00 ...  A colour that finds no free slot is drawn with the
     *   colour number of the last slot filled (0 in the 4-colour mode
     *   before the background move, 15 in the 16-colour mode).
     *
     *   Tile data: tiles band by band from the top, left to right; planes
     *   of 8 bytes, one per tile row, most significant bit leftmost:
     *
     *     4 colours  :: 16 bytes per tile, bytes 0-7 colour bit 0,
     *                   8-15 colour bit 1; W8 * H8 / 4 bytes.
     *     16 colours :: 32 bytes per tile, colour bits 0, 1, 2, 3 in
     *                   bytes 0-7, 8-15, 16-23, 24-31; W8 * H8 / 2 bytes.
     *
     *   Pixels of the tile grid outside the picture count as pixel value
     *   0 (the background); only width * height bytes are read.
     *   OutBmpWidth and OutBmpHeight are set to W8 and H8.  Switching to
     *   the other colour count discards the held colour results.
     *
     * Return:
     *   False with bit 0 when the declared size is below width * height;
     *   false with bit 4 when a buffer cannot be allocated (neither kept).
     */
    bool DoColorMode();
    bool DoColorMode(uint8_t colorCount);

    /************************************************************************
     * ModifyColorMode
     *
     *   The background fix of the 4-colour mode: when the background
     *   colour 0x0E sits in palette slot s > 0, swaps slots 0 and s and
     *   the colour numbers 0 and s of every pixel, so each pixel keeps its
     *   NES colour.  Does nothing unless a 4-colour result is held.
     */
    void ModifyColorMode();

    /* Accessors: they only read, never compute.  Pointers are null while a result is absent. */
    const uint8_t *GetBuffPoint() const { return OutBuff; }
    uint32_t GetBuffSize() const { return BuffSize; }
    uint32_t GetOutBmpWidth() const { return OutBmpWidth; }
    uint32_t GetOutBmpHeight() const { return OutBmpHeight; }
    const char *GetCharBuffPoint() const { return reinterpret_cast<const char *>(CharBuff); }
    uint32_t GetCharBuffSize() const { return CharBuffSize; }
    const uint8_t *GetCompressBuffPoint() const { return CompressBuff; }
    uint32_t GetCompressBuffSize() const { return CompressBuffSize; }
    const uint8_t *GetGrayBuffPoint() const { return GrayBuff; }
    uint32_t GetGrayBuffSize() const { return GrayBuffSize; }
    const uint8_t *GetColorBuffPoint() const { return ColorBuff; }
    uint32_t GetColorBuffSize() const { return ColorBuffSize; }
    const uint8_t *GetPalletBuffPoint() const { return PalletBuff; }
    uint32_t GetPalletBuffSize() const { return PalletBuffSize; }
    uint8_t GetErrorInfo() const { return ErrorInfo; }

  private:
    bool RunColorMode(uint8_t colours);

    const uint8_t *SrcData = nullptr;
    uint32_t SrcSize = 0;
    uint32_t SrcHeight = 0;
    uint32_t SrcWidth = 0;
    uint8_t *OutBuff = nullptr;
    uint32_t OutBmpHeight = 0;
    uint32_t OutBmpWidth = 0;
    uint32_t SrcRowBytes = 0;
    uint32_t BuffSize = 0;
    uint32_t SrcUsedBytes = 0;
    uint8_t *CharBuff = nullptr;
    uint32_t CharBuffSize = 0;
    uint8_t *CompressBuff = nullptr;
    uint32_t CompressBuffSize = 0;
    uint8_t *GrayBuff = nullptr;
    uint32_t GrayBuffSize = 0;
    uint8_t *ColorBuff = nullptr;
    uint32_t ColorBuffSize = 0;
    uint8_t *PalletBuff = nullptr;
    uint32_t PalletBuffSize = 0;
    uint8_t ColorCount = 4;
    uint8_t ScanMode = 0;
    uint8_t UpsetMode = 0;
    uint8_t CharMode = 0;
    uint8_t GrayMode = 0;
    bool OutBuffReady = false;
    bool CharBuffReady = false;
    bool OutDataReady = false;
    bool CompressReady = false;
    bool GrayReady = false;
    bool ColorReady = false;
    bool PalletReady = false;
    uint8_t ErrorInfo = 0;
    uint32_t OutBuffBytes = 0; // bytes allocated for OutBuff; BuffSize may be asked for later
};

#endif /* BITWEAVE_MATRIX_H */
