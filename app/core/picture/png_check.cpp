// The PNG check of paletted files: libpng checks the chunks and the compressed data, and
// Qt's reader refuses a file that ends early, but a palette index past the PLTE table is
// read as index 0. So the image data is inflated and unfiltered here to see every index.
#include "picture/picture_checks.h"

#include <QtEndian>

#include <cstdlib>
#include <vector>

namespace {

std::string Text(long long value) {
    return std::to_string(value);
}

uint32_t BigEndian32(const QByteArray &bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Unfilters the rows of one pass in place; false on an unknown filter.
bool Unfilter(uint8_t *data, long long rows, long long rowBytes) {
    const uint8_t *previous = nullptr;
    for (long long y = 0; y < rows; ++y) {
        uint8_t *row = data + y * (rowBytes + 1);
        const int filter = row[0];
        uint8_t *line = row + 1;
        for (long long i = 0; i < rowBytes; ++i) {
            const int a = i > 0 ? line[i - 1] : 0, b = previous ? previous[i] : 0,
                      c = previous && i > 0 ? previous[i - 1] : 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                line[i] = uint8_t(line[i] + a);
                break;
            case 2:
                line[i] = uint8_t(line[i] + b);
                break;
            case 3:
                line[i] = uint8_t(line[i] + (a + b) / 2);
                break;
            case 4:
                line[i] = uint8_t(line[i] + Paeth(a, b, c));
                break;
            default:
                return false;
            }
        }
        previous = line;
    }
    return true;
}

} // namespace

std::string CheckPngData(const QByteArray &bytes, const QImage &) {
    qsizetype at = 8;
    long long width = 0, height = 0, colours = -1;
    int depth = 0, type = 0, interlace = 0;
    QByteArray data;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = BigEndian32(bytes, at);
        const QByteArray kind = bytes.mid(at + 4, 4);
        if (length > uint32_t(bytes.size() - at - 12))
            break;
        const qsizetype body = at + 8;
        if (kind == "IHDR" && length >= 13) {
            width = BigEndian32(bytes, body);
            height = BigEndian32(bytes, body + 4);
            depth = uint8_t(bytes[body + 8]);
            type = uint8_t(bytes[body + 9]);
            interlace = uint8_t(bytes[body + 12]);
        } else if (kind == "PLTE") {
            colours = length / 3;
        } else if (kind == "IDAT") {
            data.append(bytes.constData() + body, length);
        } else if (kind == "IEND") {
            break;
        }
        at = body + length + 4;
    }
    if (type != 3 || colours < 0 || colours >= (1LL << depth) || width <= 0 || height <= 0 ||
        (depth != 1 && depth != 2 && depth != 4 && depth != 8))
        return {};
    // The passes of the image: the whole of it, or Adam7's seven.
    struct Pass {
        int x0, y0, dx, dy;
    };
    static const Pass kWhole[] = {{0, 0, 1, 1}};
    static const Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const Pass *passes = interlace ? kAdam7 : kWhole;
    const int passCount = interlace ? 7 : 1;
    long long expected = 0;
    for (int p = 0; p < passCount; ++p) {
        const long long columns = (width - passes[p].x0 + passes[p].dx - 1) / passes[p].dx;
        const long long rows = (height - passes[p].y0 + passes[p].dy - 1) / passes[p].dy;
        if (columns > 0 && rows > 0)
            expected += rows * (1 + (columns * depth + 7) / 8);
    }
    if (expected > 0x7FFFFFFF)
        return {};
    QByteArray withSize(4, 0);
    qToBigEndian<quint32>(quint32(expected), withSize.data());
    QByteArray raw = qUncompress(withSize + data);
    if (raw.size() < expected)
        return {}; // libpng judged the data; nothing left here to see
    uint8_t *next = reinterpret_cast<uint8_t *>(raw.data());
    for (int p = 0; p < passCount; ++p) {
        const long long columns = (width - passes[p].x0 + passes[p].dx - 1) / passes[p].dx;
        const long long rows = (height - passes[p].y0 + passes[p].dy - 1) / passes[p].dy;
        if (columns <= 0 || rows <= 0)
            continue;
        const long long rowBytes = (columns * depth + 7) / 8;
        if (!Unfilter(next, rows, rowBytes))
            return {};
        for (long long y = 0; y < rows; ++y) {
            const uint8_t *line = next + y * (rowBytes + 1) + 1;
            for (long long x = 0; x < columns; ++x) {
                const long long bit = x * depth;
                const int index = (line[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
                if (index >= colours)
                    return "the PNG image uses colour index " + Text(index) +
                           ", beyond its palette of " + Text(colours) + " colours";
            }
        }
        next += rows * (rowBytes + 1);
    }
    return {};
}
