// The Matrix object itself: construction, copying, operation codes and result geometry.
#include <bitweave/Matrix.h>

#include <cstring>

#include "engine_internal.h"

using namespace bitweave_detail;

namespace {

// A new buffer holding `size` bytes of `src`, or null when memory runs out.
uint8_t *DuplicateBytes(const uint8_t *src, uint32_t size) {
    uint8_t *copy = AllocateBytes(size);
    if (copy && size)
        std::memcpy(copy, src, size);
    return copy;
}

} // namespace

Matrix::Matrix(const uint8_t *src, uint32_t size, uint32_t width, uint32_t height) {
    InputData(src, size, width, height);
}

Matrix::Matrix() {
    InitParameters();
}

Matrix::Matrix(const Matrix &other) {
    InitParameters();
    CopyParameters(other);
}

Matrix::~Matrix() {
    ReleaseMem();
}

Matrix &Matrix::operator=(const Matrix &other) {
    if (this != &other) {
        ReleaseMem();
        InitParameters();
        CopyParameters(other);
    }
    return *this;
}

void Matrix::CopyParameters(const Matrix &other) {
    if (this == &other || !other.SrcData)
        return;
    InitParameters();
    SrcData = other.SrcData;
    SrcSize = other.SrcSize;
    SrcWidth = other.SrcWidth;
    SrcHeight = other.SrcHeight;
    ScanMode = other.ScanMode;
    UpsetMode = other.UpsetMode;
    CharMode = other.CharMode;

    uint8_t failed = 0;
    if (other.OutBuffReady && other.OutBuff) {
        OutBuff = DuplicateBytes(other.OutBuff, other.OutBuffBytes);
        if (OutBuff) {
            BuffSize = other.BuffSize;
            OutBuffBytes = other.OutBuffBytes;
            OutBmpWidth = other.OutBmpWidth;
            OutBmpHeight = other.OutBmpHeight;
            OutBuffReady = true;
            // The bytes serve only the codes they were made for.
            OutDataReady = other.OutDataReady;
        } else {
            failed |= kErrorOutBuff;
        }
    }
    if (other.CompressReady && other.CompressBuff) {
        CompressBuff = DuplicateBytes(other.CompressBuff, other.CompressBuffSize);
        if (CompressBuff) {
            CompressBuffSize = other.CompressBuffSize;
            CompressReady = true;
        } else {
            failed |= kErrorCompress;
        }
    }
    // The text is rewritten from OutBuff on every request, so it needs the bytes too.
    if (other.CharBuffReady && other.CharBuff && OutBuffReady) {
        CharBuff = DuplicateBytes(other.CharBuff, other.CharBuffSize);
        if (CharBuff) {
            CharBuffSize = other.CharBuffSize;
            CharBuffReady = true;
        } else {
            failed |= kErrorCharBuff;
        }
    }
    if (other.GrayBuff && other.GrayReady) {
        GrayBuff = DuplicateBytes(other.GrayBuff, other.GrayBuffSize);
        if (GrayBuff) {
            GrayMode = other.GrayMode;
            GrayBuffSize = other.GrayBuffSize;
            GrayReady = true;
        }
    }
    if (other.ColorReady && other.PalletReady && other.ColorBuff && other.PalletBuff) {
        ColorBuff = DuplicateBytes(other.ColorBuff, other.ColorBuffSize);
        PalletBuff = DuplicateBytes(other.PalletBuff, other.PalletBuffSize);
        if (ColorBuff && PalletBuff) {
            ColorBuffSize = other.ColorBuffSize;
            PalletBuffSize = other.PalletBuffSize;
            // The colour count travels with its results, or a request for the
            // other count would be served the wrong data.
            ColorCount = other.ColorCount;
            ColorReady = PalletReady = true;
        } else {
            FreeBytes(ColorBuff);
            FreeBytes(PalletBuff);
            failed |= kErrorColour;
        }
    }
    ErrorInfo = failed;
}

void Matrix::InitParameters() {
    ReleaseMem();
    SrcData = nullptr;
    SrcSize = SrcHeight = SrcWidth = 0;
    OutBmpHeight = OutBmpWidth = SrcRowBytes = BuffSize = SrcUsedBytes = 0;
    CharBuffSize = CompressBuffSize = GrayBuffSize = ColorBuffSize = PalletBuffSize = 0;
    ColorCount = 4;
    ScanMode = UpsetMode = CharMode = GrayMode = 0;
    ErrorInfo = 0;
}

void Matrix::InputData(const uint8_t *src, uint32_t size, uint32_t width, uint32_t height) {
    InitParameters();
    const uint64_t needed = Ceil8(width) * height;
    if (needed > size || (!src && size)) {
        ErrorInfo |= kErrorPicture;
        return;
    }
    ErrorInfo &= ~kErrorPicture;
    SrcData = src;
    SrcSize = size;
    SrcWidth = width;
    SrcHeight = height;
}

void Matrix::ReleaseMem() {
    FreeBytes(OutBuff);
    OutBuffBytes = 0;
    FreeBytes(CharBuff);
    FreeBytes(CompressBuff);
    FreeBytes(GrayBuff);
    FreeBytes(ColorBuff);
    FreeBytes(PalletBuff);
    CompressBuffSize = 0;
    GrayBuffSize = 0;
    OutBuffReady = CharBuffReady = OutDataReady = CompressReady = false;
    GrayReady = ColorReady = PalletReady = false;
}

bool Matrix::JudgeInputParameters() const {
    return SrcData && SrcSize && SrcHeight && SrcWidth;
}

void Matrix::SetOperation(uint8_t scanMode, uint8_t upsetMode, uint8_t charMode, const void *) {
    if (charMode != CharMode) {
        CharMode = charMode;
        CharBuffReady = false;
        FreeBytes(CharBuff);
    }
    if (upsetMode != UpsetMode) {
        UpsetMode = upsetMode;
        CharBuffReady = OutDataReady = CompressReady = false;
        FreeBytes(CharBuff);
        FreeBytes(CompressBuff);
        CompressBuffSize = 0;
    }
    if (scanMode != ScanMode) {
        ScanMode = scanMode;
        ReleaseMem();
    }
}

uint32_t Matrix::CalBuffSize(uint32_t width, uint32_t height) const {
    const uint64_t size = Ceil8(width) * height;
    return FitsIn32(size) ? static_cast<uint32_t>(size) : static_cast<uint32_t>(kMax32);
}

bool Matrix::GetDoingBuffSize() {
    if (ErrorInfo & kErrorPicture)
        return false;
    uint64_t width, height, buffSize;
    if (ScanMode == 0) {
        width = RoundUp8(SrcWidth);
        height = SrcHeight;
        buffSize = SrcSize;
    } else if (ScanMode == 1) {
        width = SrcWidth;
        height = RoundUp8(SrcHeight);
        buffSize = Ceil8(SrcHeight) * SrcWidth;
    } else {
        return true;
    }
    if (!FitsIn32(width) || !FitsIn32(height) || !FitsIn32(buffSize)) {
        ErrorInfo |= kErrorOutBuff;
        return false;
    }
    // A buffer made before the size was known must not be read with the new size.
    if (OutBuff && OutBuffBytes != buffSize) {
        FreeBytes(OutBuff);
        OutBuffBytes = 0;
        OutBuffReady = OutDataReady = false;
    }
    OutBmpWidth = static_cast<uint32_t>(width);
    OutBmpHeight = static_cast<uint32_t>(height);
    BuffSize = static_cast<uint32_t>(buffSize);
    SrcRowBytes = static_cast<uint32_t>(Ceil8(SrcWidth));
    // Never exceeds the declared size: the picture was accepted.
    SrcUsedBytes = static_cast<uint32_t>(Ceil8(SrcWidth) * SrcHeight);
    return true;
}
