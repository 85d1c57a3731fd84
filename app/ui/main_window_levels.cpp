// Grey levels in the window: the working picture holds levels while a horizontal
// format is set to a depth above 1 bit, and the level chooser beside the canvas
// says what the left button paints.
#include "main_window.h"

#include "base/formats.h"
#include "base/grey_levels.h"
#include "picture/grey_picture.h"
#include "picture/work_picture.h"
#include "raster/grey_text.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

int TForm1::PictureDepth() const {
    const FormatInfo *format = FindFormat(Options.KernoFormat);
    const bool horizontal = format && format->kind == FormatKind::Mono && format->scan == 0;
    return horizontal && IsRecordDepth(Options.KernoBpp) ? Options.KernoBpp : 1;
}

Hinting TForm1::GlyphHinting() const {
    // Light hinting fits stems to the pixel rows only: small text stays sharp across the
    // baseline and x-height, and the letters keep their designed widths.
    return PictureDepth() > 1 ? Hinting::Light : Hinting::Mono;
}

RenderedSize TForm1::DrawTypedText(const QString &text, const RenderSettings &settings) {
    const int depth = PictureDepth();
    if (depth > 1)
        return RenderGreyText(text, settings, GlyphHinting(), depth, *WorkBmp);
    const RenderedSize size = RenderText(text, settings, *WorkBmp);
    KeepPictureDepth();
    return size;
}

bool TForm1::ShowsDrawnGlyph() const {
    return WorkBmp && m_sourceFromInput && m_drawnGlyph &&
           m_drawnGlyph->Form() == WorkBmp->Form() && m_drawnGlyph->Image() == WorkBmp->Image();
}

bool TForm1::KeepPictureDepth() {
    if (!WorkBmp || WorkBmp->IsEmpty())
        return false;
    const int depth = PictureDepth();
    const int held = HoldsLevels(*WorkBmp, 2)   ? 2
                     : HoldsLevels(*WorkBmp, 4) ? 4
                     : HoldsLevels(*WorkBmp, 8) ? 8
                                                : 1;
    // The glyph the input box drew is drawn again at the new depth rather than converted:
    // coverage above 1 bit, the rasteriser's own pixels at 1 bit.
    if (held != depth && ShowsDrawnGlyph() && !ComboBox1->currentText().isEmpty()) {
        if (depth == 1)
            WorkBmp->ToMonochrome(); // the form typed text takes at 1 bit
        DrawTypedText(ComboBox1->currentText(), ReadRenderSettings());
        m_drawnGlyph = std::make_unique<WorkPicture>(*WorkBmp);
        return true;
    }
    if (depth > 1) {
        if (HoldsLevels(*WorkBmp, depth))
            return false;
        ToGreyLevels(*WorkBmp, depth);
        return true;
    }
    // Back at 1 bit: the levels become ink and paper as a loaded grey picture does.
    const bool holdsLevels =
        HoldsLevels(*WorkBmp, 2) || HoldsLevels(*WorkBmp, 4) || HoldsLevels(*WorkBmp, 8);
    if (!holdsLevels || !IsMonochromeFormat(Options.KernoFormat))
        return false;
    WorkBmp->ReduceToMono();
    return true;
}

int TForm1::LevelColour(int level) const {
    return int(GreyPalette(PictureDepth()).value(level) & 0xFFFFFFu);
}

void TForm1::ShowLevelChooser() {
    const int depth = PictureDepth();
    LevelRow->setVisible(depth > 1);
    if (depth > 1) {
        const int keep = LevelBox->value();
        LevelBox->setRange(0, MaxLevel(depth));
        // A new depth starts at full ink; the same depth keeps the level chosen.
        if (LevelBox->property("depth").toInt() != depth)
            LevelBox->setValue(MaxLevel(depth));
        else
            LevelBox->setValue(keep);
        LevelBox->setProperty("depth", depth);
    }
    const QColor colour = QColor::fromRgb(QRgb(LevelColour(LevelBox->value())));
    LevelSwatch->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid gray;").arg(colour.name()));
}
