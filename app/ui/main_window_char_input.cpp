// The "Character input" page: the input box, offsets, size and the font
// chooser. Every change renders the text again and repaints the canvas.
#include "main_window.h"

#include "base/pixel_units.h"
#include "data_module.h"
#include "font_chooser.h"
#include "fontsource/added_fonts.h"
#include "kerno_application.h"
#include "picture/work_picture.h"
#include "raster/font_info.h"
#include "raster/render_text.h"
#include "up_down.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace {

// The input box and the list box show the rendering face at this pixel height.
constexpr int kInputFontPixels = 12;
// Undo merges the renderings of a run of typing, and the resizes of a run of
// arrow steps of the size fields, each into one step.
constexpr int kTypingStep = 1;
constexpr int kSizeStep = 2;

} // namespace

RenderSettings TForm1::ReadRenderSettings() {
    RenderSettings settings;
    settings.font = RenderFont;
    settings.color = RenderColor;
    settings.offsetX = UpDown1->Position();
    settings.offsetY = UpDown3->Position();
    settings.adjustWidth = UpDown2->Position();
    settings.adjustHeight = UpDown4->Position();
    settings.autoSize = AutoFontsize->isChecked();
    settings.width = AutoFontWidth->Position();
    settings.height = AutoFontHeight->Position();
    settings.drawer = AddedFontDrawer(RenderFont); // an added bitmap font draws itself
    return settings;
}

void TForm1::TBItem14Click() {
    const QString text = ComboBox1->currentText();
    if (text.isEmpty() || !WorkBmp)
        return;
    const WorkPicture before = *WorkBmp;
    const RenderSettings settings = ReadRenderSettings();
    const RenderedSize size = DrawTypedText(text, settings);
    m_sourceFromInput = true;
    m_drawnGlyph = std::make_unique<WorkPicture>(*WorkBmp);
    if (settings.autoSize) {
        // The fields follow the rendering: part of its step, not a resize of their own.
        const PauseCount pause(m_undoPaused);
        AutoFontWidth->SetPosition(size.width);
        AutoFontHeight->SetPosition(size.height);
    }
    PBoxPaint();
    RecordPictureChange(before, kTypingStep);
}

void TForm1::ComboBox1Change() {
    if (ComboBox1->currentText().isEmpty()) {
        if (!WorkBmp)
            return;
        const WorkPicture before = *WorkBmp;
        WorkBmp->Resize(0, 0);
        AutoFontWidth->SetPosition(0);
        AutoFontHeight->SetPosition(0);
        PBoxPaint();
        RecordPictureChange(before, kTypingStep);
        return;
    }
    Output.SourceName.clear();
    TBItem14Click();
}

void TForm1::ComboBox1KeyDown() {
    TBItem14Click();
    // The history keeps every confirmed text, repeats included.
    const QString text = ComboBox1->currentText();
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->addItem(text);
        ComboBox1->setEditText(text);
    }
    ComboBox1->lineEdit()->selectAll();
}

void TForm1::Edit3KeyPress(QLineEdit *sender) {
    UpDown *const upDowns[] = {UpDown1, UpDown2, UpDown3, UpDown4};
    for (UpDown *upDown : upDowns) {
        if (upDown->Associate() != sender)
            continue;
        bool ok = false;
        const int value = sender->text().trimmed().toInt(&ok);
        if (!ok) {
            QMessageBox::warning(this, m_texts.inputError, m_texts.offsetRange);
            return;
        }
        upDown->SetPosition(value);
        return;
    }
}

void TForm1::Button1Click() {
    for (UpDown *upDown : {UpDown1, UpDown2, UpDown3, UpDown4})
        upDown->SetPosition(0);
}

void TForm1::AutoFontsizeClick() {
    const bool typed = !AutoFontsize->isChecked();
    for (QWidget *control :
         {static_cast<QWidget *>(AutoFontWidth), static_cast<QWidget *>(AutoFontHeight),
          static_cast<QWidget *>(Edit6), static_cast<QWidget *>(Edit7)})
        control->setEnabled(typed);
    TBItem14Click();
}

void TForm1::Edit6Change() {
    // Only text typed into the field: the size a step of undo put back is no edit.
    if (Edit6->isModified())
        ApplyCellSize(true, true);
}

void TForm1::Edit7Change() {
    if (Edit7->isModified())
        ApplyCellSize(false, true);
}

void TForm1::ApplyCellSize(bool width, bool typed) {
    UpDown *const field = width ? AutoFontWidth : AutoFontHeight;
    // Text that is no size within the range gives way to the size the field holds.
    field->SetPosition(field->Position());
    field->Associate()->setModified(false);
    if (!WorkBmp)
        return;
    const WorkPicture before = *WorkBmp;
    if (ShowsDrawnGlyph() && !AutoFontsize->isChecked() && !ComboBox1->currentText().isEmpty()) {
        // Drawn again: what the old cell cut off shows in a larger one.
        DrawTypedText(ComboBox1->currentText(), ReadRenderSettings());
        m_drawnGlyph = std::make_unique<WorkPicture>(*WorkBmp);
    } else if (width) {
        WorkBmp->Resize(AutoFontWidth->Position(), WorkBmp->Height());
    } else {
        WorkBmp->Resize(WorkBmp->Width(), AutoFontHeight->Position());
    }
    PBoxPaint();
    RecordPictureChange(before, typed ? -1 : kSizeStep);
}

void TForm1::TBIte15Click(QObject *sender) {
    FontDialog1->SetCurrentFont(RenderFont, RenderColor);
    if (FontDialog1->exec() == QDialog::Accepted)
        FontDialog1Apply(sender);
}

QString TForm1::FontSizeText() const {
    const int pixels = RenderFont.pixelSize();
    if (pixels > 0)
        return m_texts.pixelsAndPoints.arg(pixels).arg(
            QString::number(pixels * 72.0 / kDotsPerInch, 'g', 6));
    return m_texts.pointsAndPixels.arg(RenderFont.pointSize())
        .arg(PixelsForPoints(RenderFont.pointSizeF()));
}

void TForm1::FontDialog1Apply(QObject *sender) {
    // At start-up the font comes from the settings; afterwards from the dialog.
    if (sender) {
        RenderFont = FontDialog1->CurrentFont();
        RenderColor = FontDialog1->CurrentColor();
    }
    // The line names the face the font system draws with, which may stand in
    // for the one asked for.
    QFont used = RenderFont;
    used.setFamily(UsedFontFamily(RenderFont));
    QString line = FontInfoLine(used, *DM()->LanguageAll) + u' ' + FontSizeText();
    FontSizeShown->setText(FontSizeText());
    const QString substituted = FontSubstitutionWarning(RenderFont);
    if (!substituted.isEmpty())
        line += QStringLiteral("; ") + substituted;
    SetStatusText(0, line);
    QFont shown(RenderFont.family());
    shown.setPixelSize(kInputFontPixels);
    ComboBox1->setFont(shown);
    RichEdit1->setFont(shown);
    ComboBox1Change();
    if (sender)
        QMessageBox::information(this, KernoApplication::Title(), line);
}
