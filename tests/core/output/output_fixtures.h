#pragma once
// Small pictures and contexts shared by the output tests.

#include "output/conversion.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <QImage>

#include <ostream>

#include <utility>
#include <vector>

/// A monochrome picture (table {black, white}) with ink at the given pixels.
inline WorkPicture MonoPicture(int width, int height, const std::vector<std::pair<int, int>> &ink) {
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1u);
    for (const auto &[x, y] : ink)
        image.setPixel(x, y, 0u);
    return WorkPicture(image);
}

/// A diagonal and a frame corner: every row and column differs, so scan mistakes show.
inline WorkPicture SamplePicture(int width, int height) {
    std::vector<std::pair<int, int>> ink;
    for (int i = 0; i < width && i < height; ++i)
        ink.emplace_back(i, i);
    for (int x = 0; x < width; ++x)
        ink.emplace_back(x, 0);
    ink.emplace_back(0, height - 1);
    return MonoPicture(width, height, ink);
}

/// The fixed time the document tests quote.
inline QDateTime FixedTime() {
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

/// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}
