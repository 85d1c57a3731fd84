/*
 * Keeps the working picture in a QImage and converts it between the monochrome, indexed and colour
 * forms and the byte layouts the class declares. While the picture is empty, m_image is null and
 * the m_empty fields hold its size, format and table, so Width, Height, StorageFormat and
 * ColourTable read them instead; SetImage and Reshape are the only places that move between the
 * two states. Every reduction to monochrome goes through MonochromeCopy and PackRow, which apply
 * IsInk and write a set bit for paper. Allocation and conversion failures surface as CoreError
 * through Allocate and Converted.
 */
#include "picture/work_picture.h"

#include "base/core_error.h"
#include "picture/bit_rows.h"
#include "picture/halftone_palette.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Index 0 is black and index 1 white, matching the raw-row rule that a set bit is paper; ImportRaw
// compares against this table to decide whether it can reuse the image.
const QVector<QRgb> &MonochromeTable() {
    static const QVector<QRgb> table{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return table;
}

// Entry g is the grey g, so a Grayscale8 byte used as an index keeps its colour; the table is
// built once and shared.
const QVector<QRgb> &GreyRamp() {
    static const QVector<QRgb> table = [] {
        QVector<QRgb> ramp;
        for (int g = 0; g < 256; ++g)
            ramp.append(qRgb(g, g, g));
        return ramp;
    }();
    return table;
}

// Alpha is masked off, and the order matters: a {white, black} table is not the monochrome form.
bool IsBlackWhiteTable(const QVector<QRgb> &table) {
    return table.size() == 2 && (table[0] & 0xFFFFFF) == 0 && (table[1] & 0xFFFFFF) == 0xFFFFFF;
}

bool HasColourTable(QImage::Format format) {
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
           format == QImage::Format_Indexed8;
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// A null QImage here means the allocation failed, because empty sizes are turned away before any
// caller gets this far.
QImage Allocate(int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    if (image.isNull())
        throw CoreError("Not enough memory for a picture of " + SizeText(width, height) +
                        " pixels");
    return image;
}

// An image already in the format is returned as it is, sharing its pixels.
QImage Converted(const QImage &image, QImage::Format format) {
    if (image.format() == format)
        return image;
    QImage converted = image.convertToFormat(format);
    if (converted.isNull())
        throw CoreError("Not enough memory to convert a picture of " +
                        SizeText(image.width(), image.height()) + " pixels");
    return converted;
}

// The palette entry nearest to white in paletted formats, so that new pixels look white.
void FillWhite(QImage &image) {
    if (HasColourTable(image.format()))
        image.fill(static_cast<uint>(NearestPaletteIndex(image.colorTable(), qRgb(255, 255, 255))));
    else
        image.fill(Qt::white);
}

// Both images must have the same depth, as Resize keeps the format. Example at depth 1 and a
// common width of 13: wholeBytes is 1 and firstPartialPixel is 8, so columns 8 to 12 are set one
// by one. At depths of 8 and more, the pixel loop is empty.
void CopyTopLeft(const QImage &from, QImage &to) {
    int width = qMin(from.width(), to.width());
    int height = qMin(from.height(), to.height());
    int depth = from.depth();
    size_t wholeBytes = size_t(width) * depth / 8;
    int firstPartialPixel = static_cast<int>(wholeBytes * 8 / depth);
    for (int y = 0; y < height; ++y) {
        std::memcpy(to.scanLine(y), from.constScanLine(y), wholeBytes);
        // Formats below 8 bits may leave a partial byte at the end of the common width.
        for (int x = firstPartialPixel; x < width; ++x)
            to.setPixel(x, y, static_cast<uint>(from.pixelIndex(x, y)));
    }
}

// One row of the monochrome form from a row of paper flags: set bit = white.
template <typename IsPaper> void PackRow(uint8_t *dst, int width, IsPaper isPaper) {
    // Each pixel shifts one bit into acc, and a byte is written after every eighth. Example for
    // width 13: byte 0 is written at x = 7; the last five bits are shifted left by 3 to the top of
    // byte 1, and PaddingMask(13) is ORed in.
    unsigned int acc = 0;
    int x = 0;
    for (; x < width; ++x) {
        acc = (acc << 1) | (isPaper(x) ? 1u : 0u);
        if (x % 8 == 7) {
            *dst++ = static_cast<uint8_t>(acc);
            acc = 0;
        }
    }
    if (width % 8 != 0)
        *dst = static_cast<uint8_t>((acc << (8 - width % 8)) | PaddingMask(width));
}

// Paletted sources become Indexed8, so that every pixel is one byte and paper is decided once per
// palette entry rather than once per pixel. ARGB32 is read as it is; other formats are converted
// to RGB32. IsInk reads red, green and blue only, so alpha plays no part.
QImage MonochromeCopy(const QImage &source) {
    QImage mono = Allocate(source.width(), source.height(), QImage::Format_Mono);
    mono.setColorTable(MonochromeTable());
    if (HasColourTable(source.format())) {
        // Decide once per palette entry, then look every pixel up.
        QImage indexed = Converted(source, QImage::Format_Indexed8);
        const QVector<QRgb> table = indexed.colorTable();
        bool paper[256];
        // Indices past the end of the table count as ink.
        for (int i = 0; i < 256; ++i)
            paper[i] = i < table.size() ? !IsInk(table[i]) : false;
        for (int y = 0; y < source.height(); ++y) {
            const uchar *row = indexed.constScanLine(y);
            PackRow(mono.scanLine(y), source.width(), [&](int x) { return paper[row[x]]; });
        }
    } else {
        QImage rgb = source.format() == QImage::Format_ARGB32
                         ? source
                         : Converted(source, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            PackRow(mono.scanLine(y), source.width(), [&](int x) { return !IsInk(row[x]); });
        }
    }
    return mono;
}

// Paletted sources map each of their table entries to the nearest halftone entry once; indices
// beyond the table map to 0, since map starts zeroed. True-colour pixels are stripped of alpha and
// cached per distinct colour, so NearestPaletteIndex runs once per colour.
QImage HalftoneCopy(const QImage &source) {
    const QVector<QRgb> &palette = HalftonePalette();
    QImage indexed = Allocate(source.width(), source.height(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    if (HasColourTable(source.format())) {
        QImage from = Converted(source, QImage::Format_Indexed8);
        const QVector<QRgb> table = from.colorTable();
        uint8_t map[256] = {};
        for (int i = 0; i < table.size() && i < 256; ++i)
            map[i] = static_cast<uint8_t>(NearestPaletteIndex(palette, table[i]));
        for (int y = 0; y < source.height(); ++y) {
            const uchar *src = from.constScanLine(y);
            uchar *dst = indexed.scanLine(y);
            for (int x = 0; x < source.width(); ++x)
                dst[x] = map[src[x]];
        }
        return indexed;
    }
    QImage rgb = Converted(source, QImage::Format_RGB32);
    std::unordered_map<QRgb, uint8_t> known; // pictures hold few distinct colours
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            QRgb colour = src[x] & 0xFFFFFF;
            auto found = known.find(colour);
            if (found == known.end())
                found =
                    known
                        .emplace(colour, static_cast<uint8_t>(NearestPaletteIndex(palette, colour)))
                        .first;
            dst[x] = found->second;
        }
    }
    return indexed;
}

// Expects a Grayscale8 image, which ToIndexed checks: byte g becomes index g of GreyRamp, so the
// colours stay the same. Only width bytes of each row are copied, because QImage pads its rows.
QImage GreyToIndexed(const QImage &grey) {
    QImage indexed = Allocate(grey.width(), grey.height(), QImage::Format_Indexed8);
    indexed.setColorTable(GreyRamp());
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(indexed.scanLine(y), grey.constScanLine(y), size_t(grey.width()));
    return indexed;
}

} // namespace

// Going through SetImage means a null image also resets the empty shape.
WorkPicture::WorkPicture(QImage image) {
    SetImage(std::move(image));
}

int WorkPicture::Width() const {
    return m_image.isNull() ? m_emptyWidth : m_image.width();
}

int WorkPicture::Height() const {
    return m_image.isNull() ? m_emptyHeight : m_image.height();
}

bool WorkPicture::IsEmpty() const {
    return Width() == 0 || Height() == 0;
}

QImage::Format WorkPicture::StorageFormat() const {
    return m_image.isNull() ? m_emptyFormat : m_image.format();
}

QVector<QRgb> WorkPicture::ColourTable() const {
    return m_image.isNull() ? m_emptyTable : m_image.colorTable();
}

// A Mono image with any other table, including a swapped one, and MonoLSB both count as Colour.
PictureForm WorkPicture::Form() const {
    QImage::Format format = StorageFormat();
    if (format == QImage::Format_Mono && IsBlackWhiteTable(ColourTable()))
        return PictureForm::Monochrome;
    if (format == QImage::Format_Indexed8)
        return PictureForm::Indexed;
    return PictureForm::Colour;
}

// A non-null image leaves the m_empty fields stale; nothing reads them while m_image is non-null.
void WorkPicture::SetImage(QImage image) {
    m_image = std::move(image);
    if (m_image.isNull()) {
        m_emptyWidth = 0;
        m_emptyHeight = 0;
        m_emptyFormat = QImage::Format_RGB32;
        m_emptyTable.clear();
    }
}

// A zero size keeps its shape in the empty fields, so a picture of 5 x 0 still reports width 5.
// Otherwise a fresh white image replaces the old one and its pixels are dropped; Resize copies
// them back.
void WorkPicture::Reshape(int width, int height, QImage::Format format,
                          const QVector<QRgb> &table) {
    if (width == 0 || height == 0) {
        m_image = QImage();
        m_emptyWidth = width;
        m_emptyHeight = height;
        m_emptyFormat = format;
        m_emptyTable = table;
        return;
    }
    QImage image = Allocate(width, height, format);
    if (HasColourTable(format))
        image.setColorTable(table);
    FillWhite(image);
    m_image = std::move(image);
}

void WorkPicture::Resize(int width, int height) {
    if (width < 0 || height < 0)
        throw CoreError("Invalid picture size " + SizeText(width, height));
    if (width == Width() && height == Height())
        return;
    // Holding this copy keeps the old pixels alive after Reshape replaces m_image. When the
    // picture grows from empty, old is null and the result stays white.
    QImage old = m_image;
    Reshape(width, height, StorageFormat(), ColourTable());
    if (!old.isNull() && !m_image.isNull())
        CopyTopLeft(old, m_image);
}

int WorkPicture::GetPixel(int x, int y) const {
    if (m_image.isNull() || !m_image.valid(x, y))
        return -1;
    // For paletted formats, QImage::pixel gives the table colour; the alpha byte is dropped.
    return static_cast<int>(m_image.pixel(x, y) & 0xFFFFFF);
}

void WorkPicture::SetPixel(int x, int y, int rgb) {
    if (m_image.isNull() || !m_image.valid(x, y))
        return;
    // The colour is made opaque, and in paletted formats it is replaced by its nearest table
    // index.
    QRgb colour = 0xFF000000u | (static_cast<QRgb>(rgb) & 0xFFFFFFu);
    if (HasColourTable(m_image.format()))
        m_image.setPixel(x, y,
                         static_cast<uint>(NearestPaletteIndex(m_image.colorTable(), colour)));
    else
        m_image.setPixel(x, y, colour);
}

void WorkPicture::ReduceToMono() {
    // The grey-level steps end in the same black-or-white decision as ToMonochrome, so the
    // one reduction serves both; a monochrome picture is left as it is.
    ToMonochrome();
}

void WorkPicture::ToMonochrome() {
    if (Form() == PictureForm::Monochrome)
        return;
    // An empty picture only changes its recorded format and table and keeps its size.
    if (m_image.isNull())
        Reshape(Width(), Height(), QImage::Format_Mono, MonochromeTable());
    else
        m_image = MonochromeCopy(m_image);
}

void WorkPicture::ToIndexed() {
    QImage::Format format = StorageFormat();
    if (format == QImage::Format_Indexed8)
        return;
    // A Grayscale8 picture keeps its byte values through the grey ramp; every other format,
    // monochrome included, goes through HalftoneCopy.
    bool grey = format == QImage::Format_Grayscale8;
    if (m_image.isNull())
        Reshape(Width(), Height(), QImage::Format_Indexed8, grey ? GreyRamp() : HalftonePalette());
    else
        m_image = grey ? GreyToIndexed(m_image) : HalftoneCopy(m_image);
}

// Being const, this converts a copy when the picture is not monochrome. Example for width 12 and
// height 3: rowBytes is 2 and the result is 6 bytes.
std::vector<uint8_t> WorkPicture::ExportRaw() const {
    int width = Width();
    int height = Height();
    size_t rowBytes = size_t(RowBytes(width));
    std::vector<uint8_t> raw(rowBytes * size_t(height));
    if (raw.empty())
        return raw;
    const QImage mono = Form() == PictureForm::Monochrome ? m_image : MonochromeCopy(m_image);
    uint8_t padding = PaddingMask(static_cast<unsigned int>(width));
    for (int y = 0; y < height; ++y) {
        uint8_t *row = raw.data() + size_t(y) * rowBytes;
        // Only rowBytes of each scanline are copied, since QImage rows are padded. PaddingMask is
        // then ORed into the last byte, because the image may hold anything past the width.
        std::memcpy(row, mono.constScanLine(y), rowBytes);
        row[rowBytes - 1] |= padding;
    }
    return raw;
}

// Unlike ExportRaw, this changes the picture itself to monochrome. The complement also flips the
// padding, so the bits past the width come out clear.
std::vector<uint8_t> WorkPicture::ExportPacked() {
    ToMonochrome();
    std::vector<uint8_t> packed = ExportRaw();
    for (uint8_t &byte : packed)
        byte = static_cast<uint8_t>(~byte);
    return packed;
}

void WorkPicture::ImportRaw(int width, int height, int bytesPerRow, const uint8_t *rows,
                            size_t size) {
    if (width < 0 || height < 0)
        throw CoreError("Invalid picture size " + SizeText(width, height));
    size_t rowBytes = size_t(RowBytes(width));
    if (bytesPerRow < 0 || size_t(bytesPerRow) < rowBytes)
        throw CoreError("Rows of " + std::to_string(bytesPerRow) + " bytes are too short for " +
                        std::to_string(width) + " pixels");
    // The product is formed in unsigned long long so that bytesPerRow x height cannot overflow
    // int. Example: width 12 gives rowBytes 2; with bytesPerRow 4 and height 3, 12 bytes are
    // needed and 2 of every 4 are copied.
    unsigned long long needed = static_cast<unsigned long long>(bytesPerRow) * height;
    if (size < needed || (rows == nullptr && needed != 0))
        throw CoreError("A buffer of " + std::to_string(rows ? size : 0) +
                        " bytes is too short for " + SizeText(width, height) + " pixels");
    // A picture of that size and form already is reused: every row is overwritten.
    if (m_image.width() != width || m_image.height() != height ||
        m_image.format() != QImage::Format_Mono || m_image.colorTable() != MonochromeTable())
        Reshape(width, height, QImage::Format_Mono, MonochromeTable());
    // A width or height of 0 leaves a null image with nothing to copy.
    if (m_image.isNull())
        return;
    for (int y = 0; y < height; ++y)
        std::memcpy(m_image.scanLine(y), rows + size_t(y) * size_t(bytesPerRow), rowBytes);
}

// After ToIndexed, every row is W one-byte indices; only width bytes of each padded scanline are
// copied.
std::vector<uint8_t> WorkPicture::ExportIndexed() {
    ToIndexed();
    size_t width = size_t(Width());
    std::vector<uint8_t> indexed(width * size_t(Height()));
    if (indexed.empty())
        return indexed;
    for (int y = 0; y < Height(); ++y)
        std::memcpy(indexed.data() + size_t(y) * width, m_image.constScanLine(y), width);
    return indexed;
}

QVector<QRgb> WorkPicture::Palette() const {
    // A picture that is not indexed answers by the same rule as ToIndexed: the grey ramp for
    // Grayscale8 and the halftone palette otherwise.
    QImage::Format format = StorageFormat();
    if (format == QImage::Format_Grayscale8)
        return GreyRamp();
    if (format != QImage::Format_Indexed8)
        return HalftonePalette();
    QVector<QRgb> palette = ColourTable();
    // An indexed table shorter than 256 entries is padded with black.
    palette.resize(256, qRgb(0, 0, 0));
    return palette;
}
