#pragma once

#include <QVector>
#include <QtGui/qrgb.h>

/// The fixed 256-entry palette that ToIndexed gives a picture without 8 bits per pixel.
/// Indices 0 to 9 and 246 to 255 hold the 20 standard system colours (black at 0, white at
/// 255); 10 to 217 the 6 x 6 x 6 colour cube of levels 0, 51, 102, 153, 204, 255 without its
/// eight corners (red slowest, blue fastest); 218 to 245 the 28 greys round(255 k / 29),
/// k = 1 to 28. Every colour occurs once, so black maps to 0 and white to 255.
const QVector<QRgb> &HalftonePalette();

/// The index of the entry nearest to the colour (squared RGB distance, alpha ignored);
/// the lowest index wins a tie. An empty palette gives 0.
int NearestPaletteIndex(const QVector<QRgb> &palette, QRgb colour);
