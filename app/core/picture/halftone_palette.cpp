#include "picture/halftone_palette.h"

#include <limits>

namespace {

// The 20 standard system colours: the first ten at indices 0 to 9, the last ten at 246 to 255.
constexpr QRgb kSystemLow[10] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(192, 220, 192), qRgb(166, 202, 240),
};
constexpr QRgb kSystemHigh[10] = {
    qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),
    qRgb(0, 255, 0),     qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),
    qRgb(0, 255, 255),   qRgb(255, 255, 255),
};
constexpr int kCubeLevels[6] = {0, 51, 102, 153, 204, 255};
constexpr int kGreySteps = 28; // fills indices 218 to 245

QVector<QRgb> MakeHalftonePalette() {
    QVector<QRgb> palette;
    palette.reserve(256);
    for (QRgb c : kSystemLow)
        palette.append(c);
    // The cube without its eight corners, which the system colours already hold: every colour
    // occurs once, so black, white and the pure colours always map to their system index.
    auto isCorner = [](int level) { return level == 0 || level == 255; };
    for (int r : kCubeLevels)
        for (int g : kCubeLevels)
            for (int b : kCubeLevels)
                if (!(isCorner(r) && isCorner(g) && isCorner(b)))
                    palette.append(qRgb(r, g, b));
    for (int step = 1; step <= kGreySteps; ++step) {
        int grey = (255 * step + (kGreySteps + 1) / 2) / (kGreySteps + 1);
        palette.append(qRgb(grey, grey, grey));
    }
    for (QRgb c : kSystemHigh)
        palette.append(c);
    return palette;
}

} // namespace

const QVector<QRgb> &HalftonePalette() {
    static const QVector<QRgb> palette = MakeHalftonePalette();
    return palette;
}

int NearestPaletteIndex(const QVector<QRgb> &palette, QRgb colour) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < palette.size(); ++i) {
        int dr = qRed(palette[i]) - qRed(colour);
        int dg = qGreen(palette[i]) - qGreen(colour);
        int db = qBlue(palette[i]) - qBlue(colour);
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
