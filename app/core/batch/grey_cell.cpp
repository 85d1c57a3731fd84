#include "batch/grey_cell.h"

#include "base/grey_levels.h"

#include <QFontMetrics>

#include <algorithm>

QPoint RenderPen(const RenderSettings &settings) {
    return {kOffsetRange.Clamp(settings.offsetX),
            kOffsetRange.Clamp(settings.offsetY) +
                QFontMetrics(RenderingFont(settings.font)).ascent()};
}

std::vector<uint8_t> PlaceCoverage(const InkGlyph &glyph, QPoint pen, int width, int height) {
    std::vector<uint8_t> cell(size_t(width) * size_t(height), 0);
    const int left = pen.x() + glyph.xOffset, top = pen.y() + glyph.yOffset;
    for (int y = std::max(0, -top); y < glyph.height && top + y < height; ++y)
        for (int x = std::max(0, -left); x < glyph.width && left + x < width; ++x)
            cell[size_t(top + y) * size_t(width) + size_t(left + x)] =
                uint8_t(glyph.Coverage(x, y));
    return cell;
}

char32_t EntryCodePoint(const QString &entry) {
    if (entry.size() == 1 && !entry.at(0).isSurrogate()) { // the common case, without a list
        const char32_t code = entry.at(0).unicode();
        return QChar::category(code) == QChar::Other_Control ? 0 : code;
    }
    const QList<uint> codes = entry.toUcs4();
    if (codes.size() != 1 || QChar::category(char32_t(codes[0])) == QChar::Other_Control)
        return 0;
    return char32_t(codes[0]);
}

GreyCellMaker::GreyCellMaker(const LibCellSettings &cell)
    : renderer_(cell.render.font, cell.hinting), pen_(RenderPen(cell.render)),
      width_(cell.cellWidth), height_(cell.cellHeight) {
    for (int coverage = 0; coverage < 256; ++coverage)
        levelOf_[size_t(coverage)] = uint8_t(QuantiseLevel(coverage, cell.bpp));
}

std::vector<uint8_t> GreyCellMaker::Coverage(const QString &entry, CellShift shift) {
    std::vector<uint8_t> cell(size_t(width_) * size_t(height_), 0);
    const char32_t code = EntryCodePoint(entry);
    CoverageBitmap bitmap;
    if (code == 0 || !renderer_.RenderBitmap(code, bitmap) || !bitmap.buffer)
        return cell;
    // The whole bitmap placed as PlaceCoverage places the glyph cropped to its coverage:
    // the pixels the crop leaves out are 0, as the cell is.
    const int left = pen_.x() + shift.dx + bitmap.left;
    const int top = pen_.y() + shift.dy - bitmap.top;
    const int fromX = std::max(0, -left), toX = std::min(bitmap.width, width_ - left);
    if (fromX >= toX)
        return cell;
    for (int y = std::max(0, -top); y < bitmap.rows && top + y < height_; ++y) {
        const uint8_t *from = bitmap.buffer + size_t(y) * size_t(bitmap.pitch);
        std::copy(from + fromX, from + toX,
                  cell.begin() + ptrdiff_t(top + y) * width_ + (left + fromX));
    }
    return cell;
}

std::vector<uint8_t> GreyCellMaker::Levels(const QString &entry, CellShift shift) {
    std::vector<uint8_t> cell = Coverage(entry, shift);
    for (uint8_t &value : cell)
        value = levelOf_[value];
    return cell;
}
