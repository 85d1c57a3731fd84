#pragma once
// Text drawn from glyph sources: each character from the first source that has it,
// bitmap fonts pixel for pixel at their own size, outline fonts as the rasteriser draws
// them at the rendering's size, all on one baseline. A rendering carries it as its
// drawer (RenderSettings::drawer), so every path that draws with RenderText (the window's
// input, library cells, sampling, read-back checks) takes glyphs from the sources.

#include "fontsource/glyph_source.h"
#include "raster/render_text.h"

#include <QRawFont>

#include <memory>
#include <mutex>
#include <vector>

class SourceTextDrawer : public TextDrawer {
  public:
    explicit SourceTextDrawer(std::vector<GlyphSource> sources);

    /// RenderText's picture: under autoSize the advances' width (+ adjustWidth) by the
    /// largest ascent plus the largest descent of the sources (+ adjustHeight), else
    /// width x height; the pen at offsetX, the line's top at offsetY. The picture becomes
    /// monochrome. A character no source has is left out.
    RenderedSize Draw(const QString &text, const RenderSettings &settings,
                      WorkPicture &picture) const override;

    /// The same, telling the characters no source has (control characters are none).
    RenderedSize Draw(const QString &text, const RenderSettings &settings, WorkPicture &picture,
                      std::vector<char32_t> &missing) const;

    /// The first source that has `code`, or -1.
    int SourceOf(char32_t code) const;

    const std::vector<GlyphSource> &Sources() const { return sources_; }

  private:
    struct Line {
        int ascent = 0;
        int descent = 0;
    };
    Line LineOf(const RenderSettings &settings) const;

    std::vector<GlyphSource> sources_;
    mutable std::mutex rawMutex_;
    std::vector<QRawFont> raw_; // each outline source's font, made on the creating thread
};

/// Whether drawing from `sources` needs a SourceTextDrawer: a bitmap font among them, or
/// more than one font. One outline font (installed or a registered file) is drawn by the
/// rasteriser itself.
bool NeedsSourceDrawer(const std::vector<GlyphSource> &sources);

/// A drawer of the sources when they need one, else null.
std::shared_ptr<const SourceTextDrawer> MakeSourceDrawer(const std::vector<GlyphSource> &sources);

/// The sources of a rendering's drawer, or null when it draws in its font alone.
const std::vector<GlyphSource> *DrawnSources(const RenderSettings &settings);

/// Which source gave the entries of a record list (one entry per UTF-16 code unit):
/// glyphs each source gave over entries 1..entries, and the code units no source has.
/// Control characters and surrogate halves are no glyphs and are not counted.
struct SourceTally {
    std::vector<int> perSource;
    std::vector<char32_t> missing; ///< ascending, each once
};
SourceTally TallyListSources(const SourceTextDrawer &drawer, const QString &list, int entries);
