#include "decode/font_decode.h"

#include "base/core_error.h"
#include "base/formats.h"
#include "base/grey_levels.h"
#include "base/level_rows.h"
#include "base/pixel_units.h"
#include "picture/grey_picture.h"
#include "picture/halftone_palette.h"
#include "picture/work_picture.h"

#include <bitweave/Matrix.h>
#include <runeplot_font.h>

#include <algorithm>
#include <iterator>

namespace {

const FormatInfo &EntryOf(int format) {
    if (const FormatInfo *info = FindFormat(format))
        return *info;
    throw CoreError("there is no output format " + std::to_string(format) + " (" +
                    std::to_string(kFirstFormat) + " to " + std::to_string(kLastFormat) + ")");
}

int ColoursOf(const FormatInfo &format) {
    return format.sixteen ? 16 : 4;
}

[[noreturn]] void Fail(const QString &reason) {
    throw CoreError(reason.toStdString());
}

// The largest picture decoded: far beyond any glyph or console screen, small
// enough that a size line cannot make the decoder allocate without bound.
constexpr int64_t kMaxDecodedPixels = 4096 * 4096;

void CheckPictureSize(int width, int height) {
    // A size line of zeros (W&H "0,0,0") would decode to a picture of nothing.
    if (width == 0 || height == 0)
        Fail(QStringLiteral("the data gives %1 x %2 pixels: a side of 0 pixels holds no glyph")
                 .arg(width)
                 .arg(height));
    if (width < 0 || height < 0 ||
        static_cast<int64_t>(width) * static_cast<int64_t>(height) > kMaxDecodedPixels)
        Fail(QStringLiteral("a %1 x %2 picture is larger than the decoder takes (%3 pixels)")
                 .arg(width)
                 .arg(height)
                 .arg(kMaxDecodedPixels));
}

uint8_t Reversed(uint8_t b) {
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

QString ScanText(uint8_t scan) {
    return scan == 0 ? QStringLiteral("horizontal scan") : QStringLiteral("vertical scan");
}

size_t MonoSize(int width, int height, uint8_t scan) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    return scan == 0 ? RowBytes(w) * h : RowBytes(h) * w;
}

// Exactly `expected` bytes, or an error saying how many there are and where they end.
void CheckCount(size_t count, size_t expected, const QString &what, int lastLine) {
    if (count == expected)
        return;
    const QString where =
        lastLine > 0 ? QStringLiteral(" (the data ends on line %1)").arg(lastLine) : QString();
    if (count < expected)
        Fail(QStringLiteral("too few bytes: %1, where %2 need %3%4")
                 .arg(count)
                 .arg(what)
                 .arg(expected)
                 .arg(where));
    Fail(QStringLiteral("too many bytes: %1, where %2 need %3%4")
             .arg(count)
             .arg(what)
             .arg(expected)
             .arg(where));
}

// A record's bytes as they were before compression: the runs decoded to `expected` bytes,
// or the data itself, which must be `expected` bytes of `what`.
std::vector<uint8_t> PlainRecord(const std::vector<uint8_t> &data, bool compressed, size_t expected,
                                 const QString &what, int lastLine) {
    if (compressed)
        return DecodeRuns(data, expected);
    CheckCount(data.size(), expected, what, lastLine);
    return data;
}

// ---- monochrome ----

QImage MonoImage(const std::vector<uint8_t> &packed, int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1u);
    const size_t rowBytes = static_cast<size_t>(WorkPicture::RowBytes(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (packed[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] &
                (0x80 >> (x % 8)))
                image.setPixel(x, y, 0u);
    return image;
}

// The packed picture (set bit = ink) from the scanned bytes.
std::vector<uint8_t> UnscanMono(const std::vector<uint8_t> &data, int width, int height,
                                uint8_t scan, uint8_t order) {
    const size_t rowBytes = static_cast<size_t>(WorkPicture::RowBytes(width));
    std::vector<uint8_t> packed(rowBytes * static_cast<size_t>(height), 0);
    if (scan == 0) {
        static const uint8_t kRowEnd[8] = {0xFF, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
        for (size_t i = 0; i < packed.size(); ++i) {
            packed[i] = order ? Reversed(data[i]) : data[i];
            if ((i + 1) % rowBytes == 0)
                packed[i] &= kRowEnd[width % 8];
        }
        return packed;
    }
    const size_t w = static_cast<size_t>(width);
    for (size_t band = 0; band * 8 < static_cast<size_t>(height); ++band)
        for (size_t x = 0; x < w; ++x) {
            const uint8_t column = order ? Reversed(data[band * w + x]) : data[band * w + x];
            for (size_t k = 0; k < 8; ++k) {
                const size_t y = band * 8 + k;
                if (y < static_cast<size_t>(height) && (column & (0x80 >> k)))
                    packed[y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    return packed;
}

DecodedFont DecodeMono(const std::vector<uint8_t> &data, int width, int height, int format,
                       bool compressed, int lastLine) {
    CheckPictureSize(width, height);
    const FormatInfo &f = EntryOf(format);
    const std::vector<uint8_t> plain = PlainRecord(
        data, compressed, MonoSize(width, height, f.scan),
        QStringLiteral("%1 x %2 pixels in %3").arg(width).arg(height).arg(ScanText(f.scan)),
        lastLine);
    DecodedFont out;
    out.format = format;
    out.compressed = compressed;
    out.byteCount = static_cast<int>(data.size());
    out.packed = UnscanMono(plain, width, height, f.scan, f.order);
    out.image = MonoImage(out.packed, width, height);
    return out;
}

// ---- grey levels ----

// Bytes of a row of `width` pixels at `bits` a pixel, for sizes read from the data (any
// 32-bit value): at 1 bit the monochrome RowBytes.
uint64_t RowBytesAt(uint64_t width, int bits) {
    return (width * static_cast<uint64_t>(bits) + 7) / 8;
}

DecodedFont DecodeGrey(const std::vector<uint8_t> &data, int width, int height, int format,
                       int bits, bool compressed, int lastLine) {
    CheckPictureSize(width, height);
    const FormatInfo &f = EntryOf(format);
    const std::vector<uint8_t> plain = PlainRecord(
        data, compressed, LevelRecordBytes(width, height, bits),
        QStringLiteral("%1 x %2 pixels at %3 bits a pixel").arg(width).arg(height).arg(bits),
        lastLine);
    DecodedFont out;
    out.format = format;
    out.compressed = compressed;
    out.byteCount = static_cast<int>(data.size());
    out.bpp = bits;
    out.levels = UnpackLevelRows(plain.data(), width, height, bits, f.order != 0);
    out.image = QImage(width, height, QImage::Format_Indexed8);
    out.image.setColorTable(GreyPalette(bits));
    for (int y = 0; y < height; ++y)
        std::copy_n(out.levels.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    out.image.scanLine(y));
    return out;
}

// The monochrome formats' data at the options' depth.
DecodedFont DecodeScanned(const std::vector<uint8_t> &data, int width, int height,
                          const DecodeOptions &options, bool compressed, int lastLine) {
    if (options.bpp > 1)
        return DecodeGrey(data, width, height, options.format, options.bpp, compressed, lastLine);
    return DecodeMono(data, width, height, options.format, compressed, lastLine);
}

void CheckDepth(const DecodeOptions &options) {
    const QString fault = DepthFault(options.format, options.bpp);
    if (!fault.isEmpty())
        Fail(fault);
}

// ---- NES tiles ----

uint8_t NesPixelValue(uint8_t nesColour) {
    static const Matrix lookup;
    return lookup.SearchColorIndex(nesColour);
}

DecodedFont DecodeTiles(const std::vector<uint8_t> &data, const std::vector<uint8_t> &palette,
                        int width, int height, int format, int lastLine) {
    CheckPictureSize(width, height);
    const FormatInfo &f = EntryOf(format);
    const int colours = ColoursOf(f);
    const size_t planes = f.sixteen ? 4 : 2;
    const size_t across = static_cast<size_t>(width + 7) / 8;
    const size_t bands = static_cast<size_t>(height + 7) / 8;
    CheckCount(
        data.size(), across * bands * planes * 8,
        QStringLiteral("%1 x %2 pixels of NES %3-colour tiles").arg(width).arg(height).arg(colours),
        lastLine);
    if (!palette.empty() && palette.size() != static_cast<size_t>(colours))
        Fail(QStringLiteral("the palette holds %1 values; a NES %2-colour palette holds %2")
                 .arg(palette.size())
                 .arg(colours));
    DecodedFont out;
    out.format = format;
    out.byteCount = static_cast<int>(data.size());
    QImage image(width, height, QImage::Format_Indexed8);
    QVector<QRgb> greys;
    for (int c = 0; c < colours; ++c) {
        const int level = 255 - c * 255 / (colours - 1);
        greys << qRgb(level, level, level);
    }
    image.setColorTable(palette.empty() ? greys : HalftonePalette());
    if (!palette.empty())
        out.nesColours.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t tile = static_cast<size_t>(y / 8) * across + static_cast<size_t>(x / 8);
            const uint8_t *row = &data[tile * planes * 8 + static_cast<size_t>(y % 8)];
            int colour = 0;
            for (size_t p = 0; p < planes; ++p)
                if (row[p * 8] & (0x80 >> (x % 8)))
                    colour |= 1 << p;
            if (palette.empty()) {
                image.setPixel(x, y, static_cast<uint>(colour));
                continue;
            }
            const uint8_t nes = palette[static_cast<size_t>(colour)];
            out.nesColours[static_cast<size_t>(y) * static_cast<size_t>(width) +
                           static_cast<size_t>(x)] = nes;
            image.setPixel(x, y, NesPixelValue(nes));
        }
    out.image = image;
    return out;
}

// ---- GBA Mode4 ----

// The driver's packed runs undone: groups of L, L literals, R, V.
std::vector<uint8_t> UnpackRuns(const std::vector<uint8_t> &packed, size_t expected) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < packed.size()) {
        const size_t literals = packed[i++];
        if (i + literals + 2 > packed.size())
            Fail(QStringLiteral("the packed bitmap ends inside the group that starts at its "
                                "byte %1 (of %2)")
                     .arg(i)
                     .arg(packed.size()));
        out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                   packed.begin() + static_cast<std::ptrdiff_t>(i + literals));
        i += literals;
        const size_t repeat = packed[i];
        out.insert(out.end(), repeat, packed[i + 1]);
        i += 2;
        if (out.size() > expected)
            break;
    }
    if (out.size() != expected)
        Fail(QStringLiteral("the packed bitmap unpacks to %1 bytes; its size line says %2")
                 .arg(out.size())
                 .arg(expected));
    return out;
}

DecodedFont DecodeBitmap(std::vector<uint8_t> buffer, int byteCount, bool compressed,
                         int lastLine) {
    constexpr size_t kHeader = 516;
    if (buffer.size() < kHeader)
        CheckCount(buffer.size(), kHeader,
                   QStringLiteral("the GBA bitmap's palette and size words"), lastLine);
    const int width = buffer[512] | buffer[513] << 8;
    const int height = buffer[514] | buffer[515] << 8;
    CheckPictureSize(width, height);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Words of an odd pixel count: the last one's high byte is padding.
    if (!compressed && pixels % 2 == 1 && buffer.size() == kHeader + pixels + 1 &&
        buffer.back() == 0)
        buffer.pop_back();
    if (buffer.size() + 1 == kHeader + pixels && pixels % 2 == 1)
        Fail(QStringLiteral("too few bytes: the %1 x %2 bitmap's last pixel is missing (an odd "
                            "pixel count does not fill the last 16-bit word)")
                 .arg(width)
                 .arg(height));
    CheckCount(buffer.size(), kHeader + pixels,
               QStringLiteral("%1 x %2 pixels of a GBA bitmap").arg(width).arg(height), lastLine);
    QVector<QRgb> palette;
    for (size_t i = 0; i < 256; ++i) {
        const int word = buffer[2 * i] | buffer[2 * i + 1] << 8;
        // The smallest 8-bit level that the bitmap's c * 31 / 255 takes back to c.
        auto level = [](int c5) { return (c5 * 255 + 30) / 31; };
        palette << qRgb(level(word & 31), level(word >> 5 & 31), level(word >> 10 & 31));
    }
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           buffer[kHeader + static_cast<size_t>(y) * static_cast<size_t>(width) +
                                  static_cast<size_t>(x)]);
    DecodedFont out; // its format is set by the caller
    out.compressed = compressed;
    out.byteCount = byteCount;
    out.image = image;
    out.mode4 = buffer;
    return out;
}

DecodedFont DecodeBitmapBytes(const std::vector<uint8_t> &bytes, bool compressed, int lastLine) {
    if (!compressed)
        return DecodeBitmap(bytes, static_cast<int>(bytes.size()), false, lastLine);
    if (bytes.size() < 4)
        Fail(QStringLiteral("the packed bitmap has no size line"));
    const size_t source = bytes[0] | bytes[1] << 8;
    const size_t packedSize = bytes[2] | bytes[3] << 8;
    const std::vector<uint8_t> packed(bytes.begin() + 4, bytes.end());
    if (packed.size() != packedSize)
        Fail(QStringLiteral("the size line says %1 packed bytes; %2 follow it%3")
                 .arg(packedSize)
                 .arg(packed.size())
                 .arg(lastLine > 0 ? QStringLiteral(" (the data ends on line %1)").arg(lastLine)
                                   : QString()));
    return DecodeBitmap(UnpackRuns(packed, source), static_cast<int>(packedSize), true, lastLine);
}

// ---- the parts of a document ----

struct DocumentParts {
    std::vector<uint8_t> data;
    std::vector<uint8_t> palette;                     // NES: the last group, when there are several
    std::optional<std::vector<uint32_t>> sizeRecord;  // W&H: width, height, row bytes
    std::optional<std::vector<uint32_t>> compression; // row bytes, height
    int lastLine = 0;
};

void Append(std::vector<uint8_t> &bytes, const HexValue &v, bool wordsAllowed, int line) {
    if (v.word && !wordsAllowed)
        Fail(QStringLiteral("line %1: 0x%2 is a 16-bit value; this format's data is bytes")
                 .arg(line)
                 .arg(QString::number(v.value, 16).toUpper().rightJustified(4, u'0')));
    bytes.push_back(static_cast<uint8_t>(v.value & 0xFF));
    if (v.word)
        bytes.push_back(static_cast<uint8_t>(v.value >> 8));
}

std::vector<uint32_t> Numbers(const ValueLine &line) {
    std::vector<uint32_t> numbers;
    for (const HexValue &v : line.values)
        numbers.push_back(v.value);
    return numbers;
}

DocumentParts SplitParts(const FontText &text, const DecodeOptions &options, FormatKind kind) {
    DocumentParts parts;
    const bool tiles = kind == FormatKind::Tiles;
    const bool words = kind == FormatKind::Bitmap;
    bool leading = true; // still among the size lines before the data
    size_t plainSkip =
        (kind == FormatKind::Mono && !text.isDocument && options.widthHeight) ? 3 : 0;
    for (size_t g = 0; g < text.groups.size(); ++g) {
        const bool palette = tiles && text.groups.size() > 1 && g + 1 == text.groups.size();
        for (const ValueLine &line : text.groups[g].lines) {
            if (leading && kind == FormatKind::Mono && line.commented && line.values.size() == 3) {
                parts.sizeRecord = Numbers(line);
                continue;
            }
            if (leading && kind == FormatKind::Mono && line.commented && line.values.size() == 2) {
                parts.compression = Numbers(line);
                continue;
            }
            leading = false;
            for (const HexValue &v : line.values) {
                if (plainSkip > 0) {
                    if (!parts.sizeRecord)
                        parts.sizeRecord.emplace();
                    parts.sizeRecord->push_back(v.value);
                    --plainSkip;
                    continue;
                }
                Append(palette ? parts.palette : parts.data, v, words, line.lineNumber);
            }
            if (!palette)
                parts.lastLine = line.lineNumber;
        }
    }
    return parts;
}

std::optional<QSize> GivenCell(const DecodeOptions &options) {
    if (options.cell && !options.cellIsFallback)
        return options.cell;
    return std::nullopt;
}

QSize MonoSizeOf(const DocumentParts &parts, const FontText &text, const DecodeOptions &options) {
    if (parts.sizeRecord && parts.sizeRecord->size() != 3)
        Fail(QStringLiteral("the data ends inside the W&H record (width, height, row bytes)%1")
                 .arg(text.isDocument ? QString()
                                      : QStringLiteral(" (plain hex without the record: give "
                                                       "--no-wh)")));
    if (const auto cell = GivenCell(options))
        return *cell;
    if (text.notesSize)
        return QSize(text.notesSize->first, text.notesSize->second);
    if (parts.sizeRecord) {
        const std::vector<uint32_t> &r = *parts.sizeRecord;
        // The record keeps the low 8 bits of a size; a guessed size that agrees
        // with them is the full one.
        if (options.cell && static_cast<uint32_t>(options.cell->width() & 0xFF) == r[0] &&
            static_cast<uint32_t>(options.cell->height() & 0xFF) == r[1] &&
            (RowBytesAt(static_cast<uint64_t>(options.cell->width()), options.bpp) & 0xFF) == r[2])
            return *options.cell;
        // The record keeps the low 8 bits; the compression line holds the full height.
        uint32_t height = r[1];
        if (parts.compression && ((*parts.compression)[1] & 0xFF) == r[1])
            height = (*parts.compression)[1];
        if (RowBytesAt(r[0], options.bpp) != r[2])
            Fail(QStringLiteral("the W&H record says %1 pixels wide but %2 bytes a row%3")
                     .arg(r[0])
                     .arg(r[2])
                     .arg(text.isDocument ? QString()
                                          : QStringLiteral(" (plain hex without the record: "
                                                           "give --no-wh)")));
        return QSize(static_cast<int>(r[0]), static_cast<int>(height));
    }
    if (parts.compression) {
        // The line gives the width in whole bytes only; a guess that fits it is finer.
        const std::vector<uint32_t> &c = *parts.compression;
        if (options.cell &&
            RowBytesAt(static_cast<uint64_t>(options.cell->width()), options.bpp) == c[0] &&
            static_cast<uint32_t>(options.cell->height()) == c[1])
            return *options.cell;
        return QSize(static_cast<int>(c[0] * 8 / static_cast<uint32_t>(options.bpp)),
                     static_cast<int>(c[1]));
    }
    if (options.cell)
        return *options.cell;
    Fail(QStringLiteral("the data carries no size (no W&H line, notes or compression line): "
                        "give --cell WxH"));
}

QSize TileSizeOf(const FontText &text, const DecodeOptions &options) {
    if (const auto cell = GivenCell(options))
        return *cell;
    if (text.notesSize)
        return QSize(text.notesSize->first, text.notesSize->second);
    if (options.cell)
        return *options.cell;
    Fail(QStringLiteral("NES tile data carries no size: give --cell WxH"));
}

// A single group of NES values: the palette is its tail when the sizes say so.
void SplitTrailingPalette(DocumentParts &parts, size_t tileBytes, int colours) {
    if (!parts.palette.empty() || parts.data.size() != tileBytes + static_cast<size_t>(colours))
        return;
    parts.palette.assign(parts.data.end() - colours, parts.data.end());
    parts.data.resize(tileBytes);
}

} // namespace

QString DecodedFont::Summary() const {
    return QStringLiteral("%1 x %2 pixels, %3, %4bytes%5")
        .arg(image.width())
        .arg(image.height())
        .arg(FormatName(format))
        .arg(bpp > 1 ? QStringLiteral("%1 bits a pixel, %2 ").arg(bpp).arg(byteCount)
                     : QStringLiteral("%1 ").arg(byteCount))
        .arg(compressed ? QStringLiteral(" (compressed)") : QString());
}

QString DepthFault(int format, int bpp) {
    if (!IsRecordDepth(bpp))
        return QStringLiteral("%1 is no depth: 1, 2, 4 or 8 bits a pixel").arg(bpp);
    const FormatInfo *info = FindFormat(format);
    if (bpp == 1 || !info || (info->kind == FormatKind::Mono && info->scan == 0))
        return QString();
    return QStringLiteral("%1 holds 1 bit a pixel: grey levels are in the horizontal formats "
                          "(hmono, hmono-lsb) only")
        .arg(FormatName(format));
}

QString FormatName(int format) {
    const FormatInfo *info = FindFormat(format);
    return info ? QString::fromLatin1(info->name.data(), static_cast<int>(info->name.size()))
                : QString();
}

std::vector<uint8_t> DecodeRuns(const std::vector<uint8_t> &runs, size_t expected) {
    const int32_t size = runeplot_font_decoded_size(runs.data(), runs.size());
    if (size == RUNEPLOT_FONT_E_TRUNCATED) {
        // How far the data got before the cut token.
        runeplot_font_stream stream;
        runeplot_font_stream_init(&stream, runs.data(), runs.size());
        uint8_t window[4096];
        int64_t got = 0;
        for (int32_t n; (n = runeplot_font_stream_read(&stream, window, sizeof window)) > 0;)
            got += n;
        Fail(QStringLiteral("the compressed data ends inside a run token (its last bytes), after "
                            "%1 of the %2 bytes of the picture")
                 .arg(got)
                 .arg(expected));
    }
    if (size < 0)
        Fail(QLatin1String(runeplot_font_error_string(size)));
    if (static_cast<size_t>(size) != expected)
        Fail(QStringLiteral("the compressed data gives %1 bytes; the picture needs %2")
                 .arg(size)
                 .arg(expected));
    std::vector<uint8_t> plain(expected);
    const int32_t written = runeplot_font_decode(runs.data(), runs.size(), plain.data(), expected);
    if (written < 0)
        Fail(QLatin1String(runeplot_font_error_string(written)));
    return plain;
}

DecodedFont DecodeFontText(const QString &text, const DecodeOptions &options) {
    const FormatInfo &f = EntryOf(options.format);
    CheckDepth(options);
    const FontText read = ReadFontText(text);
    if (read.groups.empty())
        Fail(QStringLiteral("no font data: the text holds no hex values"));
    DocumentParts parts = SplitParts(read, options, f.kind);
    if (f.kind == FormatKind::Mono) {
        const QSize size = MonoSizeOf(parts, read, options);
        const bool compressed = options.compress || parts.compression.has_value();
        return DecodeScanned(parts.data, size.width(), size.height(), options, compressed,
                             parts.lastLine);
    }
    if (f.kind == FormatKind::Tiles) {
        const QSize size = TileSizeOf(read, options);
        const size_t tileBytes = static_cast<size_t>((size.width() + 7) / 8) *
                                 static_cast<size_t>((size.height() + 7) / 8) *
                                 (f.sixteen ? 32 : 16);
        SplitTrailingPalette(parts, tileBytes, ColoursOf(f));
        return DecodeTiles(parts.data, parts.palette, size.width(), size.height(), options.format,
                           parts.lastLine);
    }
    // The packed form states its sizes in a commented line of four values.
    const bool packed =
        options.compress || (read.isDocument && read.groups.front().lines.front().commented &&
                             read.groups.front().lines.front().values.size() == 4);
    DecodedFont bitmap = DecodeBitmapBytes(parts.data, packed, parts.lastLine);
    bitmap.format = options.format;
    return bitmap;
}

DecodedFont DecodeFontBytes(const std::vector<uint8_t> &bytes, const DecodeOptions &options) {
    const FormatInfo &f = EntryOf(options.format);
    CheckDepth(options);
    if (f.kind == FormatKind::Bitmap) {
        DecodedFont bitmap = DecodeBitmapBytes(bytes, options.compress, 0);
        bitmap.format = options.format;
        return bitmap;
    }
    if (!options.cell)
        Fail(QStringLiteral("raw bytes carry no size: give --cell WxH"));
    const QSize size = *options.cell;
    if (f.kind == FormatKind::Mono)
        return DecodeScanned(bytes, size.width(), size.height(), options, options.compress, 0);
    return DecodeTiles(bytes, {}, size.width(), size.height(), options.format, 0);
}

std::vector<uint8_t> BinLibraryRecord(const std::vector<uint8_t> &library,
                                      const DecodeOptions &options, int64_t index, size_t start,
                                      size_t *end) {
    if (!IsMonochromeFormat(options.format))
        Fail(QStringLiteral("a BIN library holds the monochrome formats 0 to 3 only"));
    if (!options.cell)
        Fail(QStringLiteral("a BIN library carries no cell size: give --cell WxH"));
    if (index < 0 || start > library.size())
        Fail(QStringLiteral("record numbers count from 0"));
    CheckDepth(options);
    const uint8_t *from = library.data() + start;
    const size_t available = library.size() - start;
    size_t recordSize = 0;
    if (options.bpp > 1) {
        CheckPictureSize(options.cell->width(), options.cell->height());
        recordSize = LevelRecordBytes(options.cell->width(), options.cell->height(), options.bpp);
    } else {
        runeplot_font_record_size(static_cast<uint32_t>(options.cell->width()),
                                  static_cast<uint32_t>(options.cell->height()),
                                  EntryOf(options.format).scan, &recordSize);
    }
    size_t offset = 0, length = recordSize;
    const int32_t result =
        options.compress
            ? runeplot_font_compressed_record(from, available, recordSize,
                                              static_cast<size_t>(index), &offset, &length)
            : runeplot_font_record_offset(available, recordSize, static_cast<size_t>(index),
                                          &offset);
    if (result != RUNEPLOT_FONT_OK)
        Fail(QStringLiteral("record %1 of the %2-byte library: %3")
                 .arg(index)
                 .arg(library.size())
                 .arg(QLatin1String(runeplot_font_error_string(result))));
    if (end)
        *end = start + offset + length;
    return std::vector<uint8_t>(from + offset, from + offset + length);
}

int64_t Gb2312RecordIndex(const QString &code) {
    bool ok = false;
    const uint value = code.toUInt(&ok, 16);
    const uint hi = value >> 8, lo = value & 0xFF;
    if (!ok || code.size() != 4 || hi < 0xA1 || hi > 0xF7 || lo < 0xA1 || lo > 0xFE)
        Fail(QStringLiteral("'%1' is no GB2312 code (A1A1 to F7FE)").arg(code));
    return static_cast<int64_t>(hi - 0xA1) * 94 + static_cast<int64_t>(lo - 0xA1);
}

QStringList DrawGlyph(const QImage &image) {
    QStringList lines;
    for (int y = 0; y < image.height(); ++y) {
        QString line(image.width(), u'.');
        for (int x = 0; x < image.width(); ++x)
            if (IsInk(image.pixel(x, y)))
                line[x] = u'#';
        lines << line;
    }
    return lines;
}

QStringList DrawLevels(const std::vector<uint8_t> &levels, int width, int height, int bits) {
    constexpr int kLast = static_cast<int>(sizeof kLevelRamp) - 2; // the index of '#'
    QStringList lines;
    for (int y = 0; y < height; ++y) {
        QString line(width, u'.');
        for (int x = 0; x < width; ++x) {
            const int level = levels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                     static_cast<size_t>(x)];
            line[x] = QLatin1Char(kLevelRamp[(SpreadLevel(level, bits) * kLast * 2 + 255) / 510]);
        }
        lines << line;
    }
    return lines;
}

QStringList DrawDecoded(const DecodedFont &decoded) {
    if (decoded.bpp > 1)
        return DrawLevels(decoded.levels, decoded.image.width(), decoded.image.height(),
                          decoded.bpp);
    return DrawGlyph(decoded.image);
}
