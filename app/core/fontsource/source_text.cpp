#include "fontsource/source_text.h"

#include "picture/work_picture.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>

namespace {

// An outline source's font at the rendering's size.
QFont SizedFont(const GlyphSource &source, const QFont &rendering) {
    QFont font = rendering;
    font.setFamily(source.font.family());
    font.setStyleName(source.font.styleName());
    return font;
}

bool IsControl(char32_t code) {
    return QChar::category(code) == QChar::Other_Control;
}

// The code points of a text; a lone surrogate stays a code of its own (no font has it).
std::vector<char32_t> CodesOf(const QString &text) {
    std::vector<char32_t> codes;
    codes.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codes.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            codes.push_back(c.unicode());
        }
    }
    return codes;
}

// A piece of the line from one source: a bitmap glyph, or a run of outline characters.
struct Piece {
    int source = -1;
    const InkGlyph *glyph = nullptr;
    QString text;
};

// Rasteriser overhang room around an outline run (the offsets' reach).
constexpr int kMargin = 20;

} // namespace

SourceTextDrawer::SourceTextDrawer(std::vector<GlyphSource> sources)
    : sources_(std::move(sources)) {
    for (const GlyphSource &source : sources_) {
        QFont probe = source.font;
        probe.setPixelSize(16);
        raw_.push_back(source.IsBitmap() ? QRawFont() : QRawFont::fromFont(RenderingFont(probe)));
    }
}

int SourceTextDrawer::SourceOf(char32_t code) const {
    if (QChar::isSurrogate(code) || code > 0x10FFFF)
        return -1;
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i].IsBitmap()) {
            if (sources_[i].bitmap->Find(code))
                return int(i);
            continue;
        }
        const std::lock_guard<std::mutex> lock(rawMutex_);
        if (raw_[i].supportsCharacter(code))
            return int(i);
    }
    return -1;
}

SourceTextDrawer::Line SourceTextDrawer::LineOf(const RenderSettings &settings) const {
    Line line;
    for (const GlyphSource &source : sources_) {
        int ascent = 0, descent = 0;
        if (source.IsBitmap()) {
            ascent = source.bitmap->info.ascent;
            descent = source.bitmap->info.descent;
        } else {
            const QFontMetrics metrics(RenderingFont(SizedFont(source, settings.font)));
            ascent = metrics.ascent();
            descent = metrics.descent();
        }
        line.ascent = std::max(line.ascent, ascent);
        line.descent = std::max(line.descent, descent);
    }
    return line;
}

RenderedSize SourceTextDrawer::Draw(const QString &text, const RenderSettings &settings,
                                    WorkPicture &picture) const {
    std::vector<char32_t> missing;
    return Draw(text, settings, picture, missing);
}

RenderedSize SourceTextDrawer::Draw(const QString &text, const RenderSettings &settings,
                                    WorkPicture &picture, std::vector<char32_t> &missing) const {
    std::vector<Piece> pieces;
    for (const char32_t code : CodesOf(text)) {
        if (IsControl(code))
            continue;
        const int source = SourceOf(code);
        if (source < 0) {
            missing.push_back(code);
            continue;
        }
        const GlyphSource &from = sources_[size_t(source)];
        if (from.IsBitmap()) {
            pieces.push_back({source, from.bitmap->Find(code), QString()});
        } else if (!pieces.empty() && pieces.back().source == source && !pieces.back().glyph) {
            pieces.back().text += QString::fromUcs4(&code, 1);
        } else {
            pieces.push_back({source, nullptr, QString::fromUcs4(&code, 1)});
        }
    }
    int advance = 0;
    std::vector<int> widths;
    for (const Piece &piece : pieces) {
        widths.push_back(
            piece.glyph ? piece.glyph->xAdvance
                        : MeasureTextWidth(piece.text, SizedFont(sources_[size_t(piece.source)],
                                                                 settings.font)));
        advance += widths.back();
    }
    const Line line = LineOf(settings);
    RenderedSize size;
    if (text.isEmpty()) {
        picture.SetImage(QImage());
        return size;
    }
    size.width = kCellRange.Clamp(
        settings.autoSize ? advance + kOffsetRange.Clamp(settings.adjustWidth) : settings.width);
    size.height = kCellRange.Clamp(settings.autoSize ? line.ascent + line.descent +
                                                           kOffsetRange.Clamp(settings.adjustHeight)
                                                     : settings.height);
    QImage image(std::max(size.width, 1), std::max(size.height, 1), QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1u);
    const bool ink = qGray(settings.color.rgb()) < 128; // a light colour leaves no ink
    const auto put = [&](int x, int y) {
        if (ink && x >= 0 && y >= 0 && x < size.width && y < size.height)
            image.setPixel(x, y, 0u);
    };
    int pen = kOffsetRange.Clamp(settings.offsetX);
    const int baseline = kOffsetRange.Clamp(settings.offsetY) + line.ascent;
    WorkPicture run;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const Piece &piece = pieces[p];
        if (piece.glyph) {
            const InkGlyph &glyph = *piece.glyph;
            for (int y = 0; y < glyph.height; ++y)
                for (int x = 0; x < glyph.width; ++x)
                    if (glyph.Ink(x, y))
                        put(pen + glyph.xOffset + x, baseline + glyph.yOffset + y);
        } else {
            // The run as the rasteriser draws it, with room for overhangs, then moved
            // onto the common baseline.
            RenderSettings one;
            one.font = SizedFont(sources_[size_t(piece.source)], settings.font);
            one.autoSize = false;
            one.offsetX = kMargin;
            one.offsetY = kMargin;
            const QFontMetrics metrics(RenderingFont(one.font));
            one.width = kCellRange.Clamp(widths[p] + 2 * kMargin);
            one.height = kCellRange.Clamp(metrics.ascent() + metrics.descent() + 2 * kMargin);
            run.ToMonochrome();
            RenderText(piece.text, one, run);
            const QImage drawn = run.Image();
            const int top = baseline - metrics.ascent() - kMargin;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (qGray(drawn.pixel(x, y)) < 128)
                        put(pen - kMargin + x, top + y);
        }
        pen += widths[p];
    }
    picture.SetImage(size.width == 0 || size.height == 0 ? QImage() : image);
    return size;
}

bool NeedsSourceDrawer(const std::vector<GlyphSource> &sources) {
    return sources.size() > 1 || std::any_of(sources.begin(), sources.end(),
                                             [](const GlyphSource &s) { return s.IsBitmap(); });
}

std::shared_ptr<const SourceTextDrawer> MakeSourceDrawer(const std::vector<GlyphSource> &sources) {
    if (!NeedsSourceDrawer(sources))
        return nullptr;
    return std::make_shared<const SourceTextDrawer>(sources);
}

const std::vector<GlyphSource> *DrawnSources(const RenderSettings &settings) {
    const auto *drawer = dynamic_cast<const SourceTextDrawer *>(settings.drawer.get());
    return drawer ? &drawer->Sources() : nullptr;
}

SourceTally TallyListSources(const SourceTextDrawer &drawer, const QString &list, int entries) {
    SourceTally tally;
    tally.perSource.assign(drawer.Sources().size(), 0);
    const qsizetype count = std::min<qsizetype>(list.size(), std::max(entries, 0));
    for (qsizetype i = 0; i < count; ++i) {
        const QChar unit = list.at(i);
        if (unit.isSurrogate() || IsControl(unit.unicode()))
            continue;
        const int source = drawer.SourceOf(unit.unicode());
        if (source >= 0)
            ++tally.perSource[size_t(source)];
        else
            tally.missing.push_back(unit.unicode());
    }
    std::sort(tally.missing.begin(), tally.missing.end());
    tally.missing.erase(std::unique(tally.missing.begin(), tally.missing.end()),
                        tally.missing.end());
    return tally;
}
