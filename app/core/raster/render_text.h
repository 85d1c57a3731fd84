#pragma once
// The character rasteriser: a short text drawn in a chosen font into the working picture.

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>

class TextDrawer;
class WorkPicture;

/// The allowed values of an offset, an adjustment and a size; out-of-range values are
/// taken as the nearest bound.
struct RenderRange {
    int min;
    int max;
    int Clamp(int v) const { return v < min ? min : (v > max ? max : v); }
};
constexpr RenderRange kOffsetRange{-20, 20}; ///< offsets and adjustments, pixels
constexpr RenderRange kCellRange{0, 1000};   ///< picture width and height, pixels

/// Everything the character input tab decides about a rendering.
struct RenderSettings {
    /// The chosen font. Its point size becomes pixels at a fixed 96 dots per inch
    /// (11 points are 15 pixels), whatever the screen; a pixel size is taken as it is.
    QFont font = QFont(QStringLiteral("Tahoma"), 11);
    QColor color = Qt::black; ///< the font colour; in the monochrome form the nearest of
                              ///< black and white, so a light colour leaves no ink
    int offsetX = 0;          ///< left edge of the text, pixels from the picture's left edge
    int offsetY = 0;          ///< top of the text cell, pixels from the picture's top edge
    int adjustWidth = 0;      ///< added to the measured width (autoSize only)
    int adjustHeight = 0;     ///< added to the measured line height (autoSize only)
    bool autoSize = true;     ///< "Auto Set": the picture sized to the text (not a library cell)
    int width = 16;           ///< picture width when autoSize is off
    int height = 16;          ///< picture height when autoSize is off
    /// Draws the text instead of `font` (bitmap fonts, fonts merged: fontsource/); null:
    /// the rasteriser draws it in `font`.
    std::shared_ptr<const TextDrawer> drawer = nullptr;
};

/// The picture size a rendering chose (the values the size boxes then show).
struct RenderedSize {
    int width = 0;
    int height = 0;
};

/// Another way to draw a rendering's text, taking the settings' offsets, adjustments
/// and sizes as RenderText does. Called on several threads at once.
class TextDrawer {
  public:
    virtual ~TextDrawer() = default;
    virtual RenderedSize Draw(const QString &text, const RenderSettings &settings,
                              WorkPicture &picture) const = 0;
};

/// The font as the rasteriser draws and measures with it: the pixel size at 96 dpi and
/// bi-level glyphs (no anti-aliasing).
QFont RenderingFont(const QFont &chosen);

/// `MeasureTextWidth`: the width in pixels of the text in the font (the widest line of
/// a multi-line text). "&" counts as an ordinary character.
int MeasureTextWidth(const QString &text, const QFont &chosen);

/// The font's line height in pixels: ascent + descent, whatever the characters.
int LineHeight(const QFont &chosen);

/// The picture size RenderText chooses for the text, without drawing it.
RenderedSize TextCellSize(const QString &text, const RenderSettings &settings);

/// `RenderText`: empties the picture, sizes it (measured width + adjustWidth by line
/// height + adjustHeight under autoSize, else width x height; each kept in 0..1000),
/// makes it white and draws the text with the left edge of its first character at
/// offsetX and the top of its text cell at offsetY (each kept in -20..20); ink that falls
/// outside is lost. The picture keeps its form. An empty text gives a 0 x 0 picture.
/// Returns the size chosen. The rendering font and the drawing canvas of the last call
/// are kept per thread, so calls on several threads are safe. With a drawer, the drawer
/// draws it.
RenderedSize RenderText(const QString &text, const RenderSettings &settings, WorkPicture &picture);
