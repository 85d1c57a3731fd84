#pragma once

#include <QImage>
#include <QVector>

#include "base/pixel_units.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// The three forms the pixels of the working picture can take.
enum class PictureForm {
    Monochrome, ///< QImage::Format_Mono with the colour table {0: black, 1: white}.
    Indexed,    ///< QImage::Format_Indexed8, each byte an index into its palette.
    Colour,     ///< Anything else: true colour, 16 colours, a 1-bit picture of other colours.
};

/// The working picture: one picture of W x H pixels (either may be 0) over a QImage.
///
/// Byte layouts that leave the picture (all rows top row first):
/// - raw rows (ExportRaw, ImportRaw): S = ceil(W / 8) bytes per row, byte 0 holds columns 0 to 7,
///   the leftmost pixel in the most significant bit, a set bit is WHITE (paper);
/// - packed picture (ExportPacked): the same rows complemented, a set bit is INK (black);
/// - indexed picture (ExportIndexed): W bytes per row, one palette index per pixel.
/// The bits past column W - 1 in the last byte of a row carry no pixel; the exports here
/// give them as paper (set in raw rows, clear in the packed picture).
///
/// Ink decision: a pixel is ink when its grey level (77 r + 151 g + 28 b) div 256 is below 128.
/// Every operation works on an empty picture (W or H 0): exports are then 0 bytes long.
/// Failures (a size that cannot be allocated, a buffer shorter than its size) throw CoreError.
/// A WorkPicture is a value: copies share their pixels until one of them changes.
class WorkPicture {
  public:
    /// create: an empty picture (0 x 0) in the colour form (32-bit true colour).
    WorkPicture() = default;

    /// A picture that takes the storage of the image as it is (a loaded, pasted or drawn image;
    /// a null image gives an empty picture in the colour form).
    explicit WorkPicture(QImage image);

    int Width() const;
    int Height() const;
    /// True when the width or the height is 0.
    bool IsEmpty() const;
    PictureForm Form() const;

    /// The picture as a QImage for drawing it on screen: null when the picture is empty.
    const QImage &Image() const { return m_image; }
    /// Takes the storage of the image as it is (size, format and palette).
    void SetImage(QImage image);

    /// resize: keeps the pixels at the top left, crops at the right and bottom, makes the added
    /// area white and keeps the form. Either size may be 0; negative sizes throw CoreError.
    void Resize(int width, int height);

    /// get pixel: the colour as 0xRRGGBB, or -1 outside the picture.
    int GetPixel(int x, int y) const;
    /// set pixel: sets the colour 0xRRGGBB (the nearest palette entry in a paletted form);
    /// outside the picture nothing happens.
    void SetPixel(int x, int y, int rgb);

    /// The grey-level reduction of a loaded or pasted picture to the monochrome form.
    /// It decides on the grey level alone, exactly as ToMonochrome does; no dithering.
    void ReduceToMono();
    /// The reduction to the monochrome form; nothing happens when the picture is already
    /// monochrome. Black stays black, white stays white.
    void ToMonochrome();
    /// The reduction to the indexed form. An 8-bit picture keeps its own palette (a grey
    /// picture gets its grey ramp, same indices); any other picture is mapped to the nearest
    /// colour of HalftonePalette(), without dithering.
    void ToIndexed();

    /// ToMonochrome, then the packed picture: ceil(W/8) x H bytes, set bit = ink.
    std::vector<uint8_t> ExportPacked();
    /// The raw rows: ceil(W/8) x H bytes, set bit = white. A picture not in the monochrome form
    /// is exported as ToMonochrome would make it, the picture itself unchanged.
    std::vector<uint8_t> ExportRaw() const;
    /// Makes the picture width x height in the monochrome form and copies row r from the
    /// bytesPerRow bytes at rows + r * bytesPerRow (raw-row layout, set bit = white).
    /// Throws CoreError when bytesPerRow < ceil(width/8) or size < bytesPerRow * height.
    void ImportRaw(int width, int height, int bytesPerRow, const uint8_t *rows, size_t size);
    /// ToIndexed, then the indexed picture: W x H bytes.
    std::vector<uint8_t> ExportIndexed();
    /// The 256 entries of the indexed form's palette, entry 0 first (missing entries black).
    /// A picture not yet indexed answers with the palette ToIndexed would give it.
    QVector<QRgb> Palette() const;

    /// Bytes per row of the monochrome layouts: ceil(width / 8), in the width's own type.
    template <typename Width> static constexpr Width RowBytes(Width width) {
        return ::RowBytes(width);
    }

  private:
    QImage m_image; // null while the picture is empty
    // The shape of an empty picture, so that its size and form survive until it is enlarged.
    int m_emptyWidth = 0;
    int m_emptyHeight = 0;
    QImage::Format m_emptyFormat = QImage::Format_RGB32;
    QVector<QRgb> m_emptyTable;

    QImage::Format StorageFormat() const;
    QVector<QRgb> ColourTable() const;
    void Reshape(int width, int height, QImage::Format format, const QVector<QRgb> &table);
};

/// The ink decision shared by every reduction: grey (77 r + 151 g + 28 b) div 256 below 128.
inline bool IsInk(QRgb colour) {
    return (77 * qRed(colour) + 151 * qGreen(colour) + 28 * qBlue(colour)) / 256 < 128;
}
