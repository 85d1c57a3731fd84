// Tile modes: the packed picture painted in one colour into 2- or 4-plane 8x8 tiles.
#include <bitweave/Matrix.h>

#include <algorithm>

#include "engine_internal.h"

using namespace bitweave_detail;

namespace {

struct TileMode {
    unsigned planes; // 0: not a tile mode
    unsigned colour; // colour number of the inked pixels
};

TileMode DescribeTileMode(uint8_t mode) {
    if (mode >= 1 && mode <= 3)
        return {2, mode};
    if (mode == 4)
        return {2, 0};
    if (mode >= 11 && mode <= 25)
        return {4, mode - 10u};
    if (mode == 26)
        return {4, 0};
    return {0, 0};
}

} // namespace

void Matrix::TDataInGMode(const uint32_t bands, const uint32_t tilesPerBand, uint8_t *dest) const {
    if (tilesPerBand == 0)
        return; // a picture 0 pixels wide may still be billions of rows high
    // Only rows below the height and columns within the row exist in the caller's picture.
    const uint64_t rowBytes = SrcData ? Ceil8(SrcWidth) : 0;
    const uint64_t columnsInside = std::min<uint64_t>(tilesPerBand, rowBytes);
    for (uint64_t band = 0; band < bands; ++band) {
        const uint64_t firstRow = band * 8;
        const uint64_t rowsInside =
            firstRow < SrcHeight ? std::min<uint64_t>(8, SrcHeight - firstRow) : 0;
        const uint8_t *bandSrc = rowsInside ? SrcData + firstRow * rowBytes : nullptr;
        for (uint64_t column = 0; column < tilesPerBand; ++column, dest += 8) {
            const uint64_t rows = column < columnsInside ? rowsInside : 0;
            for (uint64_t r = 0; r < rows; ++r)
                dest[r] = bandSrc[r * rowBytes + column];
            std::fill(dest + rows, dest + 8, uint8_t{0});
        }
    }
}

void Matrix::TrsGrayData0(uint8_t *p, uint8_t grayMode, uint8_t a, uint8_t b) {
    const TileMode mode = DescribeTileMode(grayMode);
    if (mode.planes != 2) {
        p[0] = p[8] = 0;
        return;
    }
    p[0] = (mode.colour & 1) ? b : a;
    p[8] = (mode.colour & 2) ? b : a;
}

void Matrix::TrsGrayData1(uint8_t *p, uint8_t grayMode, uint8_t a, uint8_t b) {
    const TileMode mode = DescribeTileMode(grayMode);
    // Planes from colour bit 3 down to colour bit 0.
    for (unsigned plane = 0; plane < 4; ++plane) {
        const unsigned bit = 3 - plane;
        p[plane * 8] = mode.planes != 4 ? 0 : ((mode.colour >> bit) & 1) ? b : a;
    }
}

bool Matrix::DoGrayMode(const uint8_t grayMode) {
    if (ErrorInfo & kErrorPicture)
        return false;
    const TileMode mode = DescribeTileMode(grayMode);
    if (mode.planes == 0)
        return false;
    if (grayMode == GrayMode && GrayReady)
        return true;
    GrayMode = grayMode;
    const uint64_t bands = Ceil8(SrcHeight);
    const uint64_t tilesPerBand = Ceil8(SrcWidth);
    const uint64_t tileBytes = mode.planes * 8;
    const uint64_t size = bands * tilesPerBand * tileBytes;
    if (size != GrayBuffSize || !GrayBuff) {
        FreeBytes(GrayBuff);
        GrayBuff = AllocateBytes(size);
        if (!GrayBuff) {
            GrayBuffSize = 0;
            GrayReady = false;
            return false;
        }
        GrayBuffSize = static_cast<uint32_t>(size);
    }
    // The tile-ordered source bytes wait in the buffer's tail; each is read
    // before the tiles growing from the front reach its place.
    const uint64_t tiles = bands * tilesPerBand;
    uint8_t *staged = GrayBuff + size - tiles * 8;
    TDataInGMode(static_cast<uint32_t>(bands), static_cast<uint32_t>(tilesPerBand), staged);
    for (uint64_t t = 0; t < tiles; ++t) {
        for (uint64_t r = 0; r < 8; ++r) {
            const uint8_t source = staged[t * 8 + r];
            uint8_t *row = GrayBuff + t * tileBytes + r;
            if (mode.planes == 2)
                TrsGrayData0(row, grayMode, 0, source);
            else
                TrsGrayData1(row, grayMode, 0, source);
        }
    }
    GrayReady = true;
    return true;
}
