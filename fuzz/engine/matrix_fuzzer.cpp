// libFuzzer target: Matrix objects on fuzzer-chosen pictures, driven through a
// fuzzer-chosen sequence of producers, accessors, copies and new pictures.
// Besides the sanitizers' checks it compares the scans with a pixel-by-pixel
// rule and decodes every compressed result.
#include <bitweave/Matrix.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Caps a picture at 16384 bytes so that sizes derived from huge dimensions never allocate that
// much.
constexpr size_t kMaxPicture = 1 << 14;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Every byte a size accessor promises must be readable.
uint32_t Touch(const uint8_t *p, uint32_t size) {
    uint32_t sum = 0;
    for (uint32_t i = 0; p && i < size; ++i)
        sum += p[i];
    return sum;
}

void TouchAll(const Matrix &m) {
    // volatile keeps the compiler from dropping the sums and with them the reads.
    volatile uint32_t sink = 0;
    sink += Touch(m.GetBuffPoint(), m.GetBuffSize());
    sink += Touch(reinterpret_cast<const uint8_t *>(m.GetCharBuffPoint()), m.GetCharBuffSize());
    sink += Touch(m.GetCompressBuffPoint(), m.GetCompressBuffSize());
    sink += Touch(m.GetGrayBuffPoint(), m.GetGrayBuffSize());
    sink += Touch(m.GetColorBuffPoint(), m.GetColorBuffSize());
    sink += Touch(m.GetPalletBuffPoint(), m.GetPalletBuffSize());
    (void)sink;
    Check((m.GetErrorInfo() & 0xE0) == 0);
}

struct Picture {
    Bytes bytes;
    uint32_t width, height;
};

uint32_t PickDimension(FuzzedDataProvider &fdp) {
    // Six of the eight choices give 1..90, so most pictures are small and valid. 0 and full 32-bit
    // values test the edges.
    switch (fdp.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return 0;
    case 1:
        return fdp.ConsumeIntegral<uint32_t>(); // mostly refused; 0 x huge is accepted
    default:
        return fdp.ConsumeIntegralInRange<uint32_t>(1, 90);
    }
}

std::unique_ptr<Picture> MakePicture(FuzzedDataProvider &fdp) {
    auto picture = std::make_unique<Picture>();
    picture->width = PickDimension(fdp);
    picture->height = PickDimension(fdp);
    // Example: width 10, height 3 gives packed (17 / 8) * 3 = 6 and indexed 30. The one-short
    // choice gives 5.
    const uint64_t packed = (uint64_t{picture->width} + 7) / 8 * picture->height;
    const uint64_t indexed = uint64_t{picture->width} * picture->height;
    uint64_t size = 0;
    switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        size = packed;
        break;
    case 1:
        size = indexed;
        break;
    case 2:
        size = packed ? packed - 1 : 0;
        break;
    default:
        size = fdp.ConsumeIntegralInRange<uint64_t>(0, 300);
        break;
    }
    if (size > kMaxPicture)
        size = 0; // declared sizes never exceed the real buffer
    picture->bytes = fdp.ConsumeBytes<uint8_t>(size);
    // Pads with a fixed byte when the fuzz input runs out, so the buffer always has exactly the
    // declared size.
    picture->bytes.resize(size, 0xA5);
    return picture;
}

// Reference rule: the source is read row by row, ceil(width/8) bytes per row, with the most
// significant bit leftmost. Example with width 10: pixel x 9, y 2 is bit 0x40 of byte 5. Scan 1
// puts it in byte 0 * 10 + 9 as bit 0x20, which order 1 reverses to 0x04.
Bytes Scanned(const Picture &p, uint8_t scan, uint8_t order) {
    const uint32_t rowBytes = (p.width + 7) / 8;
    Bytes out(scan == 0 ? p.bytes.size() : size_t{(p.height + 7) / 8} * p.width, 0);
    // The width test ends the loop at once for 0 x huge pictures, which are accepted, instead of
    // counting through billions of empty rows.
    for (uint32_t y = 0; p.width && y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            if (!(p.bytes[size_t{y} * rowBytes + x / 8] & (0x80 >> (x % 8))))
                continue;
            if (scan == 0)
                out[size_t{y} * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            else
                out[size_t{y / 8} * p.width + x] |= static_cast<uint8_t>(0x80 >> (y % 8));
        }
    if (order == 1)
        for (uint8_t &b : out) {
            uint8_t r = 0;
            for (int i = 0; i < 8; ++i)
                r |= static_cast<uint8_t>(((b >> i) & 1) << (7 - i));
            b = r;
        }
    return out;
}

// A separate decoder for the unit format, so the check does not depend on the firmware code. It
// returns false when the input ends inside a run token.
bool Decode(const uint8_t *in, size_t size, Bytes &out) {
    for (size_t i = 0; i < size;) {
        const uint8_t b = in[i++];
        if (b != 0x00 && b != 0xFF) {
            out.push_back(b);
            continue;
        }
        if (i >= size)
            return false;
        size_t n = in[i++];
        if (n == 0) {
            if (i + 2 > size)
                return false;
            n = size_t{in[i]} << 8 | in[i + 1];
            i += 2;
        }
        out.insert(out.end(), n, b);
    }
    return true;
}

// The picture and codes each object was last given, for the checks.
struct Tracked {
    Matrix matrix;
    // Points into the pictures vector of the current input, which is declared before the objects
    // and so is destroyed after them.
    const Picture *picture = nullptr;
    uint8_t scan = 0, order = 0;
};

void CheckScan(const Tracked &t) {
    // Only accepted pictures with scan 0 or 1 have a reference. Any order other than 1 is checked
    // as 0.
    if (!t.picture || (t.scan != 0 && t.scan != 1))
        return;
    const Bytes expected = Scanned(*t.picture, t.scan, t.order == 1 ? 1 : 0);
    const Matrix &m = t.matrix;
    Check(m.GetBuffSize() == expected.size());
    Check(Bytes(m.GetBuffPoint(), m.GetBuffPoint() + m.GetBuffSize()) == expected);
}

void CheckCompressed(const Tracked &t) {
    const Matrix &m = t.matrix;
    Bytes decoded;
    // Every compressed buffer must decode, even without a tracked picture. The content is compared
    // only when a reference exists.
    Check(Decode(m.GetCompressBuffPoint(), m.GetCompressBuffSize(), decoded));
    if (t.picture && (t.scan == 0 || t.scan == 1))
        Check(decoded == Scanned(*t.picture, t.scan, t.order == 1 ? 1 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    std::vector<std::unique_ptr<Picture>> pictures; // outlive every object
    Tracked objects[2];
    for (int steps = 0; steps < 64 && fdp.remaining_bytes() > 0; ++steps) {
        // Both choices may pick the same object, which makes copies and assignments run on
        // themselves.
        Tracked &t = objects[fdp.ConsumeBool()];
        Tracked &other = objects[fdp.ConsumeBool()];
        Matrix &m = t.matrix;
        switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
        case 0: {
            pictures.push_back(MakePicture(fdp));
            const Picture &p = *pictures.back();
            m.InputData(p.bytes.empty() ? nullptr : p.bytes.data(),
                        static_cast<uint32_t>(p.bytes.size()), p.width, p.height);
            // Only a picture accepted by the object, with bit 0 clear, is remembered. A refused
            // one leaves the object unchecked until it gets a new picture.
            const bool accepted = (m.GetErrorInfo() & 1) == 0;
            t.picture = accepted ? &p : nullptr;
            t.scan = t.order = 0;
            break;
        }
        case 1: {
            // The ranges include 2, a value that the scan checks skip.
            t.scan = fdp.ConsumeIntegralInRange<uint8_t>(0, 2);
            t.order = fdp.ConsumeIntegralInRange<uint8_t>(0, 2);
            m.SetOperation(t.scan, t.order, fdp.ConsumeIntegralInRange<uint8_t>(0, 3), nullptr);
            break;
        }
        case 2:
            if (m.CreativeOutData())
                CheckScan(t);
            break;
        case 3:
            if (m.Compress())
                CheckCompressed(t);
            break;
        case 4:
            m.CreativeOutCharData();
            break;
        case 5:
            m.DoGrayMode(fdp.ConsumeIntegral<uint8_t>());
            break;
        case 6:
            if (fdp.ConsumeBool())
                m.DoColorMode();
            else
                m.DoColorMode(16);
            break;
        case 7:
            m.ModifyColorMode();
            break;
        case 8: {
            Tracked copy;
            // Copy-constructs and then move- or copy-assigns, so both paths run on whatever state
            // the other object is in.
            copy.matrix = Matrix(other.matrix);
            copy.picture = other.picture;
            copy.scan = other.scan;
            copy.order = other.order;
            TouchAll(copy.matrix);
            if (copy.matrix.CreativeOutData())
                CheckScan(copy);
            break;
        }
        case 9:
            m = other.matrix; // may be itself
            if (&t != &other) {
                t.picture = other.picture;
                t.scan = other.scan;
                t.order = other.order;
            }
            break;
        case 10:
            m.ReleaseMem();
            break;
        case 11:
            // After a reset the old picture no longer describes the object, so it is forgotten.
            m.InitParameters();
            t.picture = nullptr;
            t.scan = t.order = 0;
            break;
        case 12:
            if (fdp.ConsumeBool())
                m.CHexToChar();
            else
                m.AsmHexToChar();
            break;
        case 13: {
            const uint32_t bands = fdp.ConsumeIntegralInRange<uint32_t>(0, 16);
            const uint32_t tiles = fdp.ConsumeIntegralInRange<uint32_t>(0, 16);
            // Up to 16 * 16 * 8 = 2048 bytes. With a zero count the vector is empty and its data
            // pointer may be null.
            Bytes dest(size_t{bands} * tiles * 8);
            m.TDataInGMode(bands, tiles, dest.data());
            break;
        }
        case 14:
            switch (fdp.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                m.GetDoingBuffSize();
                break;
            case 1:
                m.CreativeOutBuff();
                break;
            default:
                m.CreativeOutCharBuff();
                break;
            }
            break;
        default: {
            const uint8_t colour = fdp.ConsumeIntegral<uint8_t>();
            m.SearchColorIndex(colour);
            m.JudgeInputParameters();
            break;
        }
        }
        // After every step, both objects' buffers are read in full, so a stale size or pointer
        // left by any call is caught at once.
        TouchAll(objects[0].matrix);
        TouchAll(objects[1].matrix);
    }
    return 0;
}
