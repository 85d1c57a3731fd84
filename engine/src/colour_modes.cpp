// Colour modes: an indexed picture as NES tiles (2 or 4 bit planes) and its palette.
#include <bitweave/Matrix.h>

#include <array>
#include <cstring>

#include "engine_internal.h"

using namespace bitweave_detail;

namespace {

// NES colour number of each pixel value.
constexpr std::array<uint8_t, 256> kNesColour = {
    0x0E, 0x0E, 0x2B, 0x28, 0x01, 0x16, 0x1B, 0x20, 0x10, 0x31, 0x0E, 0x0E, 0x06, 0x16, 0x26, 0x36,
    0x0B, 0x0B, 0x0B, 0x0D, 0x05, 0x15, 0x25, 0x25, 0x0A, 0x0A, 0x2A, 0x3A, 0x15, 0x15, 0x25, 0x25,
    0x2A, 0x2A, 0x2A, 0x2A, 0x29, 0x35, 0x35, 0x35, 0x2A, 0x2A, 0x2A, 0x2A, 0x3A, 0x35, 0x35, 0x35,
    0x3A, 0x3A, 0x3A, 0x3A, 0x3A, 0x3A, 0x35, 0x35, 0x3A, 0x3A, 0x3A, 0x3A, 0x3A, 0x3A, 0x35, 0x35,
    0x0E, 0x0E, 0x1E, 0x1E, 0x2E, 0x2E, 0x3E, 0x3E, 0x0E, 0x0E, 0x1E, 0x1E, 0x2E, 0x2E, 0x3E, 0x3E,
    0x0E, 0x0E, 0x1E, 0x1E, 0x2E, 0x2E, 0x3E, 0x3E, 0x0E, 0x0E, 0x1E, 0x1E, 0x2E, 0x2E, 0x3E, 0x3E,
    0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29,
    0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39,
    0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21,
    0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21,
    0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D,
    0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28,
    0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21,
    0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x30, 0x1D, 0x1D, 0x36, 0x3A, 0x38, 0x21, 0x15, 0x3C, 0x30,
};

constexpr uint8_t kBackground = 0x0E; // NES colour of pixel value 0
constexpr uint8_t kNoSlot = 0xFF;

// Hands out palette slots to NES colours in the order they are met: the
// 4-colour mode from slot 3 down, the 16-colour mode from slot 0 up.  A colour
// that finds no free slot shares the slot filled last.
class PaletteBuilder {
  public:
    explicit PaletteBuilder(unsigned colours) : colours_(colours) {
        slotOf_.fill(kNoSlot);
        if (colours_ == 16)
            palette_[0] = 0xFF; // marks a palette that no colour reached
    }

    unsigned SlotFor(uint8_t nes) {
        uint8_t &slot = slotOf_[nes & 0x3F];
        if (slot != kNoSlot)
            return slot;
        if (assigned_ == colours_)
            return lastSlot_;
        lastSlot_ = colours_ == 4 ? 3 - assigned_ : assigned_;
        ++assigned_;
        palette_[lastSlot_] = nes;
        slot = static_cast<uint8_t>(lastSlot_);
        return slot;
    }

    const uint8_t *Palette() const { return palette_.data(); }

  private:
    unsigned colours_;
    unsigned assigned_ = 0;
    unsigned lastSlot_ = 0;
    std::array<uint8_t, 64> slotOf_{};
    std::array<uint8_t, 16> palette_{};
};

// Writes every tile, walking pixels band by band, tile by tile, row by row;
// grid pixels outside the picture count as pixel value 0.
void BuildTiles(const uint8_t *src, uint32_t width, uint32_t height, unsigned planes,
                PaletteBuilder &palette, uint8_t *out) {
    const uint64_t bands = Ceil8(height);
    const uint64_t tilesPerBand = Ceil8(width);
    if (tilesPerBand == 0)
        return; // a picture 0 pixels wide may still be billions of rows high
    for (uint64_t band = 0; band < bands; ++band) {
        for (uint64_t column = 0; column < tilesPerBand; ++column) {
            for (uint64_t r = 0; r < 8; ++r) {
                const uint64_t y = band * 8 + r;
                uint8_t plane[4] = {0, 0, 0, 0};
                for (uint64_t i = 0; i < 8; ++i) {
                    const uint64_t x = column * 8 + i;
                    const uint8_t value = (x < width && y < height) ? src[y * width + x] : 0;
                    const unsigned number = palette.SlotFor(kNesColour[value]);
                    for (unsigned p = 0; p < planes; ++p)
                        plane[p] = static_cast<uint8_t>(plane[p] << 1 | ((number >> p) & 1));
                }
                for (unsigned p = 0; p < planes; ++p)
                    out[p * 8 + r] = plane[p];
            }
            out += planes * 8;
        }
    }
}

} // namespace

uint8_t Matrix::SearchColorIndex(const uint8_t &nesColour) const {
    for (unsigned value = 0; value < kNesColour.size(); ++value)
        if (kNesColour[value] == nesColour)
            return static_cast<uint8_t>(value);
    return 0;
}

bool Matrix::DoColorMode() {
    return RunColorMode(4);
}

bool Matrix::DoColorMode(uint8_t) {
    return RunColorMode(16);
}

bool Matrix::RunColorMode(uint8_t colours) {
    if (ColorCount != colours) {
        ColorCount = colours;
        FreeBytes(ColorBuff);
        FreeBytes(PalletBuff);
        ColorBuffSize = PalletBuffSize = 0;
        OutBmpWidth = OutBmpHeight = 0;
        ColorReady = PalletReady = false;
    }
    if (ColorReady && PalletReady)
        return true;
    if (uint64_t{SrcWidth} * SrcHeight > SrcSize) {
        ErrorInfo |= kErrorPicture;
        return false;
    }
    ErrorInfo &= ~kErrorPicture;
    const uint64_t width8 = RoundUp8(SrcWidth);
    const uint64_t height8 = RoundUp8(SrcHeight);
    const unsigned planes = colours == 4 ? 2 : 4;
    const uint64_t size = width8 * height8 / 8 * planes;
    FreeBytes(ColorBuff);
    FreeBytes(PalletBuff);
    if (!FitsIn32(width8) || !FitsIn32(height8)) {
        ErrorInfo |= kErrorColour;
        return false;
    }
    OutBmpWidth = static_cast<uint32_t>(width8);
    OutBmpHeight = static_cast<uint32_t>(height8);
    ColorBuff = AllocateBytes(size);
    if (!ColorBuff) {
        ErrorInfo |= kErrorColour;
        return false;
    }
    PalletBuff = AllocateBytes(colours);
    if (!PalletBuff) {
        FreeBytes(ColorBuff);
        ErrorInfo |= kErrorColour;
        return false;
    }
    ErrorInfo &= ~kErrorColour;
    ColorBuffSize = static_cast<uint32_t>(size);
    PalletBuffSize = colours;

    PaletteBuilder palette(colours);
    BuildTiles(SrcData, SrcWidth, SrcHeight, planes, palette, ColorBuff);
    std::memcpy(PalletBuff, palette.Palette(), colours);
    ColorReady = PalletReady = true;
    if (colours == 4)
        ModifyColorMode();
    return true;
}

void Matrix::ModifyColorMode() {
    if (!ColorReady || !PalletReady || ColorCount != 4 || !ColorBuff || !PalletBuff ||
        PalletBuffSize != 4)
        return;
    unsigned s = 0;
    while (s < 4 && PalletBuff[s] != kBackground)
        ++s;
    if (s == 0 || s == 4)
        return;
    std::swap(PalletBuff[0], PalletBuff[s]);
    // Swap colour numbers 0 and s, eight pixels (one plane byte pair) at a time.
    const uint32_t tiles = ColorBuffSize / 16;
    for (uint32_t t = 0; t < tiles; ++t) {
        for (unsigned r = 0; r < 8; ++r) {
            uint8_t &low = ColorBuff[t * 16 + r];
            uint8_t &high = ColorBuff[t * 16 + 8 + r];
            const uint8_t isZero = static_cast<uint8_t>(~low & ~high);
            const uint8_t isS =
                static_cast<uint8_t>(((s & 1) ? low : ~low) & ((s & 2) ? high : ~high));
            low = static_cast<uint8_t>((low & ~isS) | ((s & 1) ? isZero : 0));
            high = static_cast<uint8_t>((high & ~isS) | ((s & 2) ? isZero : 0));
        }
    }
}
