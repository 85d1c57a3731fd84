// Hex text: the monochrome bytes as one line of C ("0X1F,") or assembler ("1FH,") text.
#include <bitweave/Matrix.h>

#include "engine_internal.h"

using namespace bitweave_detail;

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

enum TextForm : uint8_t { kNoText = 0, kCText = 1, kAsmText = 2 };

// Characters per byte of each text form; other forms write no text.
uint64_t CharsPerByte(uint8_t form) {
    switch (form) {
    case kCText:
        return 5;
    case kAsmText:
        return 4;
    default:
        return 0;
    }
}

// Writes one token per byte; the NUL replaces the last separator.
void WriteTokens(const uint8_t *bytes, uint32_t count, uint8_t form, uint8_t *text) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (form == kCText) {
            *text++ = '0';
            *text++ = 'X';
        }
        *text++ = kDigits[b >> 4];
        *text++ = kDigits[b & 15];
        if (form == kAsmText)
            *text++ = 'H';
        *text++ = ',';
    }
    if (count)
        text[-1] = '\0';
}

} // namespace

bool Matrix::CreativeOutCharBuff() {
    if (CharBuffReady)
        return true;
    if (!CreativeOutData())
        return false;
    FreeBytes(CharBuff);
    const uint64_t size = CharsPerByte(CharMode) * BuffSize;
    CharBuff = AllocateBytes(size);
    if (!CharBuff) {
        ErrorInfo |= kErrorCharBuff;
        return false;
    }
    CharBuffSize = static_cast<uint32_t>(size);
    ErrorInfo &= ~kErrorCharBuff;
    CharBuffReady = true;
    return true;
}

bool Matrix::CreativeOutCharData() {
    if (!CreativeOutCharBuff())
        return false;
    if (CharMode == kCText)
        return CHexToChar();
    if (CharMode == kAsmText)
        return AsmHexToChar();
    return true;
}

// Both writers check that CharBuff was sized for their form from the current
// bytes; a buffer made for the other form would be overrun.
bool Matrix::CHexToChar() {
    if (!CharBuffReady || !CharBuff || OutBuffBytes != BuffSize ||
        CharBuffSize != CharsPerByte(kCText) * BuffSize)
        return false;
    WriteTokens(OutBuff, BuffSize, kCText, CharBuff);
    return true;
}

bool Matrix::AsmHexToChar() {
    if (!CharBuffReady || !CharBuff || OutBuffBytes != BuffSize ||
        CharBuffSize != CharsPerByte(kAsmText) * BuffSize)
        return false;
    WriteTokens(OutBuff, BuffSize, kAsmText, CharBuff);
    return true;
}
