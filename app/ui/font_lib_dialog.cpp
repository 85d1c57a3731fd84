/*
 * Runs the dialog that prepares a font library run: it builds the controls, samples the host's
 * character list into the working picture, sizes the cell, and shows previews, a size estimate and
 * the target file. AutoShowFont does a full resample. ChangeHeight redraws from the stored sample
 * when only the cell changes. Format and depth changes go through RadioFontFileClick and
 * ShowDepthChoices, and both end in EstimateSizes, which also restarts the line preview timer. The
 * LVGL depth and compression live in m_lvglDepth and m_lvglCompression, and RememberChoices and
 * RestoreChoices copy them to and from the host's settings. On the first showing, RestoreChoices
 * runs before AutoShowFont so that the restored format is the one applied.
 */
#include "font_lib_dialog.h"

#include "base/formats.h"
#include "base/source_date.h"
#include "batch/char_list.h"
#include "batch/lib_format_choice.h"
#include "data_module.h"
#include "elided_label.h"
#include "font_chooser.h"
#include "font_lib_fit_note.h"
#include "font_lib_host.h"
#include "font_lib_size_note.h"
#include "fontfile/font_sheet.h"
#include "option_dialog.h"
#include "picture/work_picture.h"
#include "text_applier.h"
#include "up_down.h"
#include "widget_helpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Key of the text table that every text of the dialog is looked up in, by ApplyTextTable and
// DialogText alike.
const char kTable[] = "TAutoFontSetup";
// Side of the square in which a preview is shown, enlarged by a whole factor.
constexpr int kPreviewBox = 96;
// The dialog is never narrower, so that its lines have room.
constexpr int kMinimumWidth = 480;
// Height of the line preview; a taller picture is shown smaller.
constexpr int kLinePreviewHeight = 112;
// Characters of the list the line preview shows.
constexpr int kLinePreviewChars = 8;
// A burst of changes (a dragged scroll bar) gives one line preview.
constexpr int kPreviewDelayMs = 120;
// The first format of the display libraries: its own settings keys remember it.
constexpr LibFormat kFirstDisplayFormat = LibFormat::LvglC;

// One text of this dialog's table, looked up by its id; the callers fill its placeholders with
// arg().
QString DialogText(const char *id) {
    return DM()->LanguageAll->GetText(QLatin1String(kTable), QLatin1String(id));
}

// Enables the combo box items whose data `allowed` holds.
template <typename Allowed> void EnableItems(QComboBox *box, Allowed allowed) {
    // The cast relies on the combo box keeping its default QStandardItemModel; another model would
    // give a null pointer here.
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    for (int i = 0; i < box->count(); ++i)
        model->item(i)->setEnabled(allowed(box->itemData(i).toInt()));
}

// A radio group of the dialog's tighter kind, the buttons kept at the top.
QGroupBox *TightRadioGroup(QWidget *parent, const char *name, int count, QButtonGroup *&buttons) {
    // The stretch added after the buttons takes the spare height, so the buttons stay packed at
    // the top.
    QGroupBox *group = RadioGroup(parent, name, count, buttons);
    auto *layout = static_cast<QVBoxLayout *>(group->layout());
    layout->setSpacing(2);
    layout->addStretch(1);
    return group;
}

QLabel *PreviewBox(QWidget *parent, const char *name) {
    auto *box = Named(new QLabel(parent), name);
    // The 4 extra pixels leave the sunken frame room around the 96-pixel area that Enlarged fills.
    box->setFixedSize(kPreviewBox + 4, kPreviewBox + 4);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    box->setAlignment(Qt::AlignCenter);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    box->setPalette(palette);
    return box;
}

// A preview at the largest whole enlargement that fits its box, pixels kept sharp.
QPixmap Enlarged(const QImage &image) {
    if (image.isNull())
        return QPixmap();
    // The factor is a whole number of at least 1. For a 20 x 30 glyph it is 96 / 30 = 3, giving 60
    // x 90; an image over 96 pixels on a side stays at factor 1 and is never shrunk.
    const int factor = std::max(1, kPreviewBox / std::max(image.width(), image.height()));
    return QPixmap::fromImage(
        image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace

// Controls are built before they are connected, and texts are applied last, once every named
// control exists for the text table to find.
TAutoFontSetup::TAutoFontSetup(FontLibHost &host, QWidget *parent) : QDialog(parent), m_host(host) {
    setObjectName(QStringLiteral("AutoFontSetup"));
    setModal(true);
    BuildControls();
    ConnectHandlers();
    LanguageAll *languages = DM()->LanguageAll;
    connect(languages, &LanguageAll::LanguageChanged, this,
            [this](int language) { ApplyLanguage(language, false); });
    // The creation pass skips the depth note and the preview that a later language switch redraws.
    ApplyLanguage(languages->ActiveLanguage(), true);
}

void TAutoFontSetup::BuildControls() {
    auto *layout = new QVBoxLayout(this);

    auto *formats = new QHBoxLayout;
    BuildFormatChoices(formats);
    layout->addLayout(formats);

    auto *top = new QHBoxLayout;
    // Six alignment buttons, whose ids are LibAlign values, so Align() reads the checked id back
    // as a LibAlign.
    RadioGroup2 = TightRadioGroup(this, "RadioGroup2", 6, AlignButtons);
    AlignButtons->button(int(LibAlign::NoChange))->setChecked(true);
    top->addWidget(RadioGroup2);

    auto *previews = new QGridLayout;
    MaxLabel = Named(new QLabel(this), "MaxLabel");
    MinLabel = Named(new QLabel(this), "MinLabel");
    Image2 = PreviewBox(this, "Image2");
    Image1 = PreviewBox(this, "Image1");
    previews->addWidget(MaxLabel, 0, 0, Qt::AlignTop);
    previews->addWidget(Image2, 0, 1);
    previews->addWidget(MinLabel, 0, 2, Qt::AlignTop);
    previews->addWidget(Image1, 0, 3);

    auto *size = new QGridLayout;
    WidthLabel = Named(new QLabel(this), "WidthLabel");
    HeightLabel = Named(new QLabel(this), "HeightLabel");
    Edit3 = Named(new QLineEdit(this), "Edit3");
    Edit4 = Named(new QLineEdit(this), "Edit4");
    // Both spinners run from 0 to kMaxLibCellSide; a 0 side makes ChangeHeight and SettleAutoSize
    // do nothing.
    UpDown1 = Named(new UpDown(Edit3, 0, kMaxLibCellSide, this), "UpDown1");
    UpDown2 = Named(new UpDown(Edit4, 0, kMaxLibCellSide, this), "UpDown2");
    for (QLineEdit *edit : {Edit3, Edit4})
        edit->setFixedWidth(48);
    WidthLabel->setBuddy(Edit3);
    HeightLabel->setBuddy(Edit4);
    size->addWidget(WidthLabel, 0, 0);
    size->addWidget(Edit3, 0, 1);
    size->addWidget(UpDown1, 0, 2);
    size->addWidget(HeightLabel, 1, 0);
    size->addWidget(Edit4, 1, 1);
    size->addWidget(UpDown2, 1, 2);
    AutoHeightCheck = Named(new QCheckBox(this), "AutoHeightCheck");
    AutoHeightCheck->setChecked(true);
    size->addWidget(AutoHeightCheck, 2, 0, 1, 3);
    Button3 = Named(new QPushButton(this), "Button3");
    size->addWidget(Button3, 3, 0, 1, 3, Qt::AlignLeft);
    size->setRowStretch(4, 1);

    auto *right = new QVBoxLayout;
    right->addLayout(previews);
    right->addLayout(size);
    top->addLayout(right, 1);
    layout->addLayout(top);

    // Lines that elide or wrap rather than widen the dialog under the pointer.
    Label1 = Named(new ElidedLabel(this), "Label1");
    Label2 = Named(new ElidedLabel(this), "Label2");
    Label4 = Named(new ElidedLabel(this), "Label4");
    // Read-only and frameless, so it reads as a label while its text can still be selected.
    Label3 = Named(new QLineEdit(this), "Label3");
    Label3->setReadOnly(true);
    Label3->setFrame(false);
    // A line of text like the others that can still be selected and copied.
    QPalette palette = Label3->palette();
    // The base takes the window colour so that the line edit blends in with the labels around it.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    Label3->setPalette(palette);
    Label3->setFocusPolicy(Qt::ClickFocus);
    for (QWidget *line : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2),
                          static_cast<QWidget *>(Label4), static_cast<QWidget *>(Label3)})
        layout->addWidget(line);
    HeaderCheck = Named(new QCheckBox(this), "HeaderCheck");
    // HeaderCheck and CellsCheck are placed directly under the target line, in that order.
    layout->insertWidget(layout->indexOf(Label3) + 1, HeaderCheck);
    CellsCheck = Named(new QCheckBox(this), "CellsCheck");
    layout->insertWidget(layout->indexOf(HeaderCheck) + 1, CellsCheck);
    FitNote = new LibFitNote(this);
    // FitNote goes under Label4 first; SizeNote, inserted at the same index, then pushes it down,
    // so the order is Label4, SizeNote, FitNote.
    layout->insertWidget(layout->indexOf(Label4) + 1, FitNote);
    SizeNote = new LibSizeNote(this);
    SizeNote->setWordWrap(true);
    // A fixed two-line height keeps the dialog from jumping as the estimate's text changes length.
    SizeNote->setFixedHeight(2 * SizeNote->fontMetrics().lineSpacing() + 2);
    layout->insertWidget(layout->indexOf(Label4) + 1, SizeNote);
    // Lines a format does not use are hidden in their place.
    for (QWidget *line : {static_cast<QWidget *>(Label4), static_cast<QWidget *>(FitNote),
                          static_cast<QWidget *>(SizeNote)}) {
        QSizePolicy keep = line->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        line->setSizePolicy(keep);
    }
    // Taking the proposed cell is a user choice, so Auto Size is cleared before the cell is set
    // and redrawn.
    connect(FitNote, &LibFitNote::TakeCell, this, [this](int width, int height) {
        AutoHeightCheck->setChecked(false);
        SetCellSize(width, height);
        ChangeHeight();
    });

    auto *scroll = new QHBoxLayout;
    PreviewLabel = Named(new QLabel(this), "PreviewLabel");
    ScrollBar1 = Named(new QScrollBar(Qt::Horizontal, this), "ScrollBar1");
    // The range stays 1 to 1 until AutoShowFont counts the list's entries.
    ScrollBar1->setRange(1, 1);
    scroll->addWidget(PreviewLabel);
    scroll->addWidget(ScrollBar1, 1);
    layout->addLayout(scroll);
    LinePreview = Named(new QLabel(this), "LinePreview");
    LinePreview->setFixedHeight(kLinePreviewHeight);
    LinePreview->setMinimumWidth(1); // a long line is cut at the right, not widening
    LinePreview->setFrameShape(QFrame::Panel);
    LinePreview->setFrameShadow(QFrame::Sunken);
    LinePreview->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LinePreview->setAutoFillBackground(true);
    QPalette previewPalette = LinePreview->palette();
    previewPalette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    LinePreview->setPalette(previewPalette);
    layout->addWidget(LinePreview);
    LinePreviewNote = Named(new ElidedLabel(this), "LinePreviewNote");
    layout->addWidget(LinePreviewNote);
    // A single-shot timer that SchedulePreview restarts on every change, so it fires 120 ms after
    // the last change of a burst.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(kPreviewDelayMs);

    auto *buttons = new QHBoxLayout;
    Button1 = Named(new QPushButton(this), "Button1");
    Button2 = Named(new QPushButton(this), "Button2");
    QFont bold = Button1->font();
    bold.setBold(true);
    Button1->setFont(bold);
    // The default button, so Enter starts the run.
    Button1->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
}

// The formats in two columns (the first four as they always were), and the depth and
// compression they take beside them.
void TAutoFontSetup::BuildFormatChoices(QHBoxLayout *row) {
    RadioFontFile = Named(new QGroupBox(this), "RadioFontFile");
    auto *grid = new QGridLayout(RadioFontFile);
    grid->setVerticalSpacing(2);
    FormatButtons = new QButtonGroup(RadioFontFile);
    constexpr int kFirstColumn = 4;
    // Ids 0 to 3 fill column 0 row by row; id 4 and later fill column 1 from row 0, so id 5 sits
    // at row 1 of column 1.
    for (int id = 0; id <= int(kLastLibFormat); ++id) {
        auto *radio = new QRadioButton(RadioFontFile);
        if (id >= kFirstColumn) // the first four take their texts from the group's items
            radio->setObjectName(QStringLiteral("FormatRadio%1").arg(id));
        FormatButtons->addButton(radio, id);
        grid->addWidget(radio, id < kFirstColumn ? id : id - kFirstColumn,
                        id < kFirstColumn ? 0 : 1);
    }
    // The row just below the last radio of the second column takes the spare height. With formats
    // 0 to 9, column 1 holds rows 0 to 5 and row 6 stretches.
    grid->setRowStretch(int(kLastLibFormat) - kFirstColumn + 1, 1);
    // BIN is the starting format and also the fallback that RadioFontFileClick uses when no file
    // is chosen.
    FormatButtons->button(int(LibFormat::Bin))->setChecked(true);
    row->addWidget(RadioFontFile);

    DepthGroup = Named(new QGroupBox(this), "DepthGroup");
    auto *depth = new QGridLayout(DepthGroup);
    DepthLabel = Named(new QLabel(DepthGroup), "DepthLabel");
    CompressLabel = Named(new QLabel(DepthGroup), "CompressLabel");
    DepthBox = Named(new QComboBox(DepthGroup), "DepthBox");
    CompressBox = Named(new QComboBox(DepthGroup), "CompressBox");
    // Each item's data is its bit count, which is what Depth returns and what ShowDepthChoices
    // looks up with findData.
    for (const int bits : {1, 2, 3, 4, 8})
        DepthBox->addItem(QString::number(bits), bits);
    for (const LvglCompression code :
         {LvglCompression::None, LvglCompression::Rle, LvglCompression::RlePrefilter})
        CompressBox->addItem(QString(), int(code));
    DepthLabel->setBuddy(DepthBox);
    CompressLabel->setBuddy(CompressBox);
    DepthNote = Named(new QLabel(DepthGroup), "DepthNote");
    DepthNote->setWordWrap(true);
    DepthNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the longest reason, so that the dialog does not jump between formats.
    DepthNote->setMinimumHeight(3 * DepthNote->fontMetrics().lineSpacing());
    depth->addWidget(DepthLabel, 0, 0);
    depth->addWidget(DepthBox, 0, 1);
    depth->addWidget(CompressLabel, 1, 0);
    depth->addWidget(CompressBox, 1, 1);
    depth->addWidget(DepthNote, 2, 0, 1, 2);
    depth->setRowStretch(3, 1);
    depth->setColumnStretch(1, 1);
    row->addWidget(DepthGroup, 1);
}

void TAutoFontSetup::ConnectHandlers() {
    // Slots run in the order they were connected, so the format's files and depth choices are
    // settled before EstimateSizes reads them.
    connect(FormatButtons, &QButtonGroup::idClicked, this, &TAutoFontSetup::RadioFontFileClick);
    connect(FormatButtons, &QButtonGroup::idClicked, this, &TAutoFontSetup::EstimateSizes);
    // The user's choices of depth and compression are the LVGL fonts'.
    connect(DepthBox, qOverload<int>(&QComboBox::activated), this, [this] {
        m_lvglDepth = DepthBox->currentData().toInt();
        // Redrawn after a depth change because the compressions offered depend on the depth.
        ShowDepthChoices();
        RememberChoices();
        EstimateSizes();
    });
    connect(CompressBox, qOverload<int>(&QComboBox::activated), this, [this] {
        m_lvglCompression = LvglCompression(CompressBox->currentData().toInt());
        ShowDepthChoices();
        RememberChoices();
        EstimateSizes();
    });
    connect(m_previewTimer, &QTimer::timeout, this, &TAutoFontSetup::ShowLinePreview);
    connect(AlignButtons, &QButtonGroup::idClicked, this, &TAutoFontSetup::RadioGroup2Click);
    for (QLineEdit *edit : {Edit3, Edit4})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { Edit3Change(edit); });
    for (UpDown *upDown : {UpDown1, UpDown2})
        connect(upDown, &UpDown::arrowPressed, this, &TAutoFontSetup::UpDown1MouseDown);
    connect(Button3, &QPushButton::clicked, this, &TAutoFontSetup::Button3Click);
    connect(CellsCheck, &QCheckBox::toggled, this, &TAutoFontSetup::ShowFormatScope);
    connect(CellsCheck, &QCheckBox::toggled, this, &TAutoFontSetup::EstimateSizes);
    // Once the whole list has been measured, the automatic cell may be widened to the one that
    // clips no glyph.
    connect(FitNote, &LibFitNote::FitMeasured, this, &TAutoFontSetup::SettleAutoSize);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TAutoFontSetup::ScrollBar1Change);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Reapplies the text table in the given language and then fixes the dialog's width to suit the new
// texts.
void TAutoFontSetup::ApplyLanguage(int language, bool atCreation) {
    ApplyTextTable(this, DM()->LanguageAll->Table(QLatin1String(kTable)), language,
                   atCreation ? ApplyMode::Creation : ApplyMode::LanguageSwitch, false);
    FitNote->Retranslate();
    SizeNote->Retranslate();
    if (!atCreation) {
        ShowDepthChoices();
        if (isVisible())
            SchedulePreview(); // its note in the new language
    }
    // One width for every state of the dialog: the controls' own, the lines elided
    // or wrapped within it.
    layout()->invalidate();
    const int width = std::max(kMinimumWidth, layout()->minimumSize().width());
    // setFixedWidth is called only when the width actually changes, so an unchanged language
    // causes no relayout.
    if (width != minimumWidth() || width != maximumWidth())
        setFixedWidth(width);
}

LibFormat TAutoFontSetup::Format() const {
    return LibFormat(FormatButtons->checkedId());
}

LibAlign TAutoFontSetup::Align() const {
    return LibAlign(AlignButtons->checkedId());
}

// The cell sides are read from the spinners' positions, not by parsing the edits' text.
int TAutoFontSetup::CellWidth() {
    return UpDown1->Position();
}

int TAutoFontSetup::CellHeight() {
    return UpDown2->Position();
}

LibHeaderValues TAutoFontSetup::HeaderValues() {
    // The order of the header block's values: entry count, font line, cell width, cell height,
    // data size, alignment.
    return {m_entryCount, m_fontLine, CellWidth(), CellHeight(), m_dataSize, Align()};
}

QString TAutoFontSetup::ListText() const {
    return m_host.LibListText();
}

int TAutoFontSetup::GetCharCount() const {
    return ::GetCharCount(ListText());
}

// The host's render settings, with the dialog's alignment and cell size laid over them.
LibCellSettings TAutoFontSetup::CellSettings() {
    LibCellSettings settings;
    settings.render = m_host.LibRenderSettings();
    settings.align = Align();
    settings.cellWidth = CellWidth();
    settings.cellHeight = CellHeight();
    return settings;
}

void TAutoFontSetup::ShowPreviews() {
    Image2->setPixmap(Enlarged(m_previews.max));
    Image1->setPixmap(Enlarged(m_previews.min));
}

// With the edits' signals blocked, Edit3Change neither redraws nor clears Auto Size; a caller that
// wants a redraw calls ChangeHeight itself.
void TAutoFontSetup::SetCellSize(int width, int height) {
    // Sizes set by the sampling are no typing: nothing is resized twice.
    const QSignalBlocker blockWidth(Edit3);
    const QSignalBlocker blockHeight(Edit4);
    UpDown2->SetPosition(height);
    UpDown1->SetPosition(width);
}

void TAutoFontSetup::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The settings are restored only on the first showing; every showing then resamples the list.
    RestoreChoices();
    AutoShowFont();
}

void TAutoFontSetup::done(int result) {
    // "Start" before the whole list was measured: Auto Size settles on it now.
    if (result == QDialog::Accepted && AutoSized() && UsesCells() && !FitNote->Measured())
        FitNote->MeasureNow(ListText(), CellSettings());
    // Every opening starts with the cell sized automatically.
    AutoHeightCheck->setChecked(true);
    // The notes' pending work and the preview timer are stopped, so that nothing updates a hidden
    // dialog.
    FitNote->Stop();
    SizeNote->Stop();
    m_previewTimer->stop();
    QDialog::done(result);
}

// Resamples the whole list into the working picture. It stores the sample, previews and data size
// that ChangeHeight reuses, and it starts the fit measurement. Nothing happens without a working
// picture.
void TAutoFontSetup::AutoShowFont() {
    WorkPicture *picture = m_host.LibPicture();
    if (!picture)
        return;
    // The documents made here quote the character alone as their source.
    m_host.ClearCharInput();
    // Applies the checked format first, which may prompt for a file or fall back to BIN, before
    // the list is sampled.
    RadioFontFileClick();
    const QString list = ListText();
    m_entryCount = ::GetCharCount(list);
    {
        // Blocked so that setting the range does not render an entry through ScrollBar1Change. An
        // empty list still gets the range 1 to 1.
        const QSignalBlocker block(ScrollBar1);
        ScrollBar1->setRange(1, std::max(1, m_entryCount));
    }
    const ConversionContext context{m_host.LibSettings(), m_host.LibOutput(), *DM()->LanguageAll,
                                    DocumentTime()};
    LibDialogView view =
        ::AutoShowFont(list, CellSettings(), AutoHeightCheck->isChecked(), context, *picture);
    SetCellSize(view.cellWidth, view.cellHeight);
    FitNote->ShowFor(view.cellWidth, view.cellHeight);
    FitNote->Measure(list, CellSettings());
    MaxSampleChar = view.sample.maxChar;
    MinSampleChar = view.sample.minChar;
    m_previews = view.previews;
    m_sample = view.sample;
    // Recorded only under Auto Size; AutoSized later compares the current cell with it. For a
    // sampled 16 x 24 cell, typing 18 as the width makes AutoSized false.
    m_sampledCell = AutoHeightCheck->isChecked() ? QSize(view.cellWidth, view.cellHeight) : QSize();
    m_dataSize = view.minDocument.state.DataSize;
    m_fontLine = view.fontLine;
    Label1->setText(view.countLine);
    Label4->setText(view.sizeLine);
    EstimateSizes();
    Label2->setText(view.fontLine);
    ShowPreviews();
    m_host.RepaintPicture();
    m_host.ShowDocument(view.minDocument);
}

// Redraws for the cell in the spinners from the stored sample, without resampling the list. It
// returns early when either side is 0 or there is no working picture.
void TAutoFontSetup::ChangeHeight() {
    const int width = CellWidth();
    const int height = CellHeight();
    WorkPicture *picture = m_host.LibPicture();
    if (width == 0 || height == 0 || !picture)
        return;
    const ConversionContext context{m_host.LibSettings(), m_host.LibOutput(), *DM()->LanguageAll,
                                    DocumentTime()};
    const FontDocument document =
        ::ChangeHeight(m_sample, CellSettings(), m_previews, context, *picture);
    m_dataSize = document.state.DataSize;
    // Only the size line is rebuilt; the count and font lines do not depend on the cell.
    Label4->setText(LibSizeLine(m_entryCount, m_dataSize, *DM()->LanguageAll));
    EstimateSizes();
    FitNote->ShowFor(width, height);
    ShowPreviews();
    m_host.RepaintPicture();
    m_host.ShowDocument(document);
}

// Applies the checked format: the checkboxes it allows, the scope of the cell controls, the depth
// choices, and the file it writes to. TXT and font-file formats need a file; if the prompt is
// cancelled, BIN is checked and the call repeats.
void TAutoFontSetup::RadioFontFileClick() {
    const LanguageAll &texts = *DM()->LanguageAll;
    // The C header option exists only for BIN, and the cells option only for BDF.
    HeaderCheck->setEnabled(Format() == LibFormat::Bin);
    CellsCheck->setEnabled(Format() == LibFormat::Bdf);
    ShowFormatScope();
    ShowDepthChoices();
    // Stored before the file check; stored again below once a font file path is known, because the
    // settings keep that path too.
    RememberChoices();
    QString &exportFile = m_host.LibSettings().FontFileName;
    if (Format() == LibFormat::Txt) {
        if (exportFile.isEmpty())
            exportFile = m_host.AskExportFile();
        if (exportFile.isEmpty()) {
            // setChecked does not emit idClicked, so the repeat call has to be made explicitly.
            FormatButtons->button(int(LibFormat::Bin))->setChecked(true);
            RadioFontFileClick();
            return;
        }
    }
    if (IsFontFileFormat(Format())) {
        // A font file is chosen as the TXT export file is; without one, BIN.
        QString &path = m_host.LibFontFilePath(Format());
        if (path.isEmpty())
            path = m_host.AskFontFile(Format());
        if (path.isEmpty()) {
            FormatButtons->button(int(LibFormat::Bin))->setChecked(true);
            RadioFontFileClick();
            return;
        }
        // The target line names the chosen font file.
        Label3->setText(LibTargetLine(LibFormat::Txt, path, QString(), texts));
        RememberChoices();
        return;
    }
    Label3->setText(LibTargetLine(Format(), exportFile, m_host.LibBinFile(), texts));
}

void TAutoFontSetup::EstimateSizes() {
    // Scheduled first, so that the preview also follows font-file formats, which return early.
    SchedulePreview();
    // A font file is made from the whole list as the run makes it; its size is exact.
    if (IsFontFileFormat(Format())) {
        SizeNote->EstimateFontFile(TrialRequest());
        return;
    }
    // The NES and GBA formats make no records to estimate.
    const Settings &settings = m_host.LibSettings();
    LibCellSettings cell = CellSettings();
    cell.bpp = Depth();
    cell.hinting = LibHintingFor(cell.bpp);
    // A copy carries the dialog's depth into the estimate, so the host's own settings keep their
    // depth.
    Settings records = settings;
    records.KernoBpp = cell.bpp;
    SizeNote->Estimate(ListText(), cell, records, IsMonochromeFormat(settings.KernoFormat));
}

int TAutoFontSetup::Depth() const {
    // Chosen gives the LVGL depth, Coverage gives 8, Records takes the depth from the options, and
    // BiLevel falls through to 1.
    switch (LibDepthRuleOf(Format())) {
    case LibDepthRule::Records:
        return LibRecordDepth(m_host.LibSettings());
    case LibDepthRule::Chosen:
        return m_lvglDepth;
    case LibDepthRule::Coverage:
        return 8;
    case LibDepthRule::BiLevel:
        break;
    }
    return 1;
}

LvglCompression TAutoFontSetup::Compression() const {
    // For a Chosen format, back() needs at least one code to be offered at that depth.
    const std::vector<LvglCompression> offered = LibFormatCompressions(Format(), Depth());
    if (LibDepthRuleOf(Format()) != LibDepthRule::Chosen)
        return LvglCompression::None;
    // At 3 bits, where LVGL needs a code, the prefiltered one unless the other is chosen.
    if (std::find(offered.begin(), offered.end(), m_lvglCompression) == offered.end())
        return offered.back();
    return m_lvglCompression;
}

void TAutoFontSetup::FillFormatChoice(LibRequest &request) const {
    request.bpp = Depth();
    // The hinting follows from the depth, so the depth must be set first.
    request.hinting = LibHintingFor(request.bpp);
    request.lvglCompression = Compression();
}

LibRequest TAutoFontSetup::TrialRequest() {
    const LibFormat format = Format();
    LibRequest request;
    request.list = ListText();
    QString path = IsFontFileFormat(format) ? m_host.LibFontFilePath(format) : QString();
    if (path.isEmpty())
        path = QStringLiteral("font") + LibFormatSuffix(format);
    request.outputs = {{LibOutputKindOf(format), path}};
    request.cell = CellSettings();
    // Given cells apply only to a BDF run with the cells option checked; every other run uses ink
    // boxes.
    request.cellChoice = format == LibFormat::Bdf && CellsCheck->isChecked()
                             ? LibCellChoice::Given
                             : LibCellChoice::InkBoxes;
    request.settings = m_host.LibSettings();
    request.fixes = m_host.LibFixesFile();
    // Filled last so that the depth and compression are those of the dialog's current choices.
    FillFormatChoice(request);
    return request;
}

// Syncs the two combo boxes and the note with the format. The boxes' signals are blocked so the
// programmatic selection emits nothing. A depth missing from the items makes findData return -1,
// which leaves the box with no selection.
void TAutoFontSetup::ShowDepthChoices() {
    const LibFormat format = Format();
    const LibDepthRule rule = LibDepthRuleOf(format);
    const int depth = Depth();
    const std::vector<int> depths = LibFormatDepths(format);
    const std::vector<LvglCompression> codes = LibFormatCompressions(format, depth);
    const QSignalBlocker blockDepth(DepthBox);
    const QSignalBlocker blockCompress(CompressBox);
    EnableItems(DepthBox, [&depths](int bits) {
        return std::find(depths.begin(), depths.end(), bits) != depths.end();
    });
    DepthBox->setCurrentIndex(DepthBox->findData(depth));
    DepthBox->setEnabled(rule == LibDepthRule::Chosen);
    EnableItems(CompressBox, [&codes](int code) {
        return std::find(codes.begin(), codes.end(), LvglCompression(code)) != codes.end();
    });
    // The records show the options' own run-length compression.
    const bool recordsCompressed =
        rule == LibDepthRule::Records && m_host.LibSettings().KernoCompress;
    CompressBox->setCurrentIndex(
        CompressBox->findData(int(recordsCompressed ? LvglCompression::Rle : Compression())));
    // Compression is a choice only when the depth offers more than one code.
    CompressBox->setEnabled(codes.size() > 1);
    QString note;
    switch (rule) {
    case LibDepthRule::Records:
        note = DialogText("IDS_55").arg(depth);
        break;
    case LibDepthRule::Coverage:
        note = DialogText("IDS_56");
        break;
    case LibDepthRule::BiLevel:
        note = DialogText("IDS_57");
        break;
    case LibDepthRule::Chosen:
        if (depth == 1 || depth == 8)
            note = DialogText("IDS_58");
        else if (depth == 3)
            note = DialogText("IDS_59");
        break;
    }
    // For any depth above 1 a second text is added after a space. Records at depth 4, for example,
    // gives the depth text with 4 followed by that second text.
    if (depth > 1)
        note += (note.isEmpty() ? QString() : QStringLiteral(" ")) + DialogText("IDS_60");
    DepthNote->setText(note);
}

void TAutoFontSetup::RememberChoices() {
    Settings &settings = m_host.LibSettings();
    const LibFormat format = Format();
    // Formats whose ids are at or above the first display format count as display formats. For any
    // other format, 0 and an empty path are stored, so RestoreChoices restores no format.
    const bool display = int(format) >= int(kFirstDisplayFormat);
    const bool lvgl = LibDepthRuleOf(format) == LibDepthRule::Chosen;
    settings.LibFontFormat = display ? int(format) : 0;
    settings.LibFontFile = display ? m_host.LibFontFilePath(format) : QString();
    // A format that is not LVGL stores 1 and 0, but m_lvglDepth and m_lvglCompression keep the
    // user's LVGL choices.
    settings.LibFontBpp = lvgl ? m_lvglDepth : 1;
    settings.LibFontCompress = lvgl ? int(m_lvglCompression) : 0;
}

void TAutoFontSetup::RestoreChoices() {
    // Runs once per dialog lifetime; afterwards the dialog's own state is already current.
    if (m_restored)
        return;
    m_restored = true;
    const Settings &settings = m_host.LibSettings();
    // Stored values are checked before use: the depth must be one the formats offer, and the
    // compression one of the three codes 0 to 2.
    if (IsFormatDepth(settings.LibFontBpp))
        m_lvglDepth = settings.LibFontBpp;
    if (settings.LibFontCompress >= 0 && settings.LibFontCompress <= 2)
        m_lvglCompression = LvglCompression(settings.LibFontCompress);
    const int remembered = settings.LibFontFormat;
    if (remembered < int(kFirstDisplayFormat) || remembered > int(kLastLibFormat))
        return;
    const LibFormat format = LibFormat(remembered);
    QString &path = m_host.LibFontFilePath(format);
    // A path the host already holds takes precedence over the stored one.
    if (path.isEmpty())
        path = settings.LibFontFile;
    // Only checks the button; AutoShowFont, which runs next in showEvent, applies the format
    // through RadioFontFileClick.
    FormatButtons->button(remembered)->setChecked(true);
}

void TAutoFontSetup::SchedulePreview() {
    m_previewTimer->start();
}

// The list's characters from the scroll bar's entry on, line breaks left out.
QString TAutoFontSetup::PreviewText() {
    const QString list = ListText();
    QString text;
    int taken = 0;
    // The scroll bar counts from 1, so value 1 starts at index 0. For the list "AB", CR LF, "CD"
    // at value 2, the result is "BCD".
    for (qsizetype i = std::max(0, ScrollBar1->value() - 1);
         i < list.size() && taken < kLinePreviewChars; ++i) {
        const QChar c = list.at(i);
        // Control characters such as line breaks are skipped and not counted.
        if (c.category() == QChar::Other_Control)
            continue;
        text += c;
        // A surrogate pair counts as one character, since only its low half is counted.
        if (!c.isHighSurrogate())
            ++taken;
    }
    return text;
}

void TAutoFontSetup::ShowLinePreview() {
    // Stopped here because this function is also called directly, so a pending timeout does not
    // draw the preview a second time.
    m_previewTimer->stop();
    const QString text = PreviewText();
    if (text.isEmpty()) {
        m_linePreview = LibFormatPreview();
        LinePreview->clear();
        LinePreviewNote->clear();
        return;
    }
    m_linePreview = PreviewLibFormat(TrialRequest(), text, *DM()->LanguageAll);
    // A null image means the trial failed; its error goes into the note instead of a picture.
    if (m_linePreview.image.isNull()) {
        LinePreview->clear();
        LinePreviewNote->setText(DialogText("IDS_64").arg(m_linePreview.error));
        return;
    }
    QImage image = m_linePreview.image;
    const int room = LinePreview->contentsRect().height();
    // The room is the label's height inside its frame; a shorter picture is left at its own size.
    if (image.height() > room) // pixels kept sharp, the picture smaller
        image = image.scaledToHeight(room, Qt::FastTransformation);
    LinePreview->setPixmap(QPixmap::fromImage(image));
    QString note = DialogText(m_linePreview.fromFile ? "IDS_61" : "IDS_62");
    if (!m_linePreview.missing.empty()) {
        QString missing;
        // Each missing code point is turned back into a character, so the note lists the glyphs
        // themselves.
        for (const char32_t code : m_linePreview.missing)
            missing += QString::fromUcs4(&code, 1);
        note += QStringLiteral("; ") + DialogText("IDS_63").arg(missing);
    }
    LinePreviewNote->setText(note);
}

bool TAutoFontSetup::AutoSized() {
    // Both conditions are needed: the box must be checked and the cell must still equal the
    // sampled one. An empty m_sampledCell, recorded when the box was off, does not match a nonzero
    // cell.
    return AutoHeightCheck->isChecked() && QSize(CellWidth(), CellHeight()) == m_sampledCell;
}

bool TAutoFontSetup::UsesCells() const {
    // Every format that is not a font file uses cells; among font files, only BDF does, and only
    // with the cells option checked.
    return !IsFontFileFormat(Format()) || (Format() == LibFormat::Bdf && CellsCheck->isChecked());
}

void TAutoFontSetup::ShowFormatScope() {
    const bool cells = UsesCells();
    for (QWidget *control :
         {static_cast<QWidget *>(RadioGroup2), static_cast<QWidget *>(WidthLabel),
          static_cast<QWidget *>(HeightLabel), static_cast<QWidget *>(Edit3),
          static_cast<QWidget *>(Edit4), static_cast<QWidget *>(UpDown1),
          static_cast<QWidget *>(UpDown2), static_cast<QWidget *>(AutoHeightCheck),
          static_cast<QWidget *>(MaxLabel), static_cast<QWidget *>(MinLabel),
          static_cast<QWidget *>(Image1), static_cast<QWidget *>(Image2)})
        control->setEnabled(cells);
    // FitNote and Label4 keep their space while hidden, so switching formats does not resize the
    // dialog.
    FitNote->setVisible(cells);
    // The library size line counts records, which font files have none of; the note
    // below it says what the font file comes to.
    Label4->setVisible(!IsFontFileFormat(Format()));
}

void TAutoFontSetup::SettleAutoSize() {
    const LibListFit *fit = FitNote->Fit();
    // Runs only while Auto Size still holds the sampled cell; a cell the user chose is never
    // replaced.
    if (!fit || !AutoSized() || CellWidth() == 0 || CellHeight() == 0)
        return;
    const LibAutoCell settled = SettleAutoCell(*fit, CellWidth(), CellHeight());
    // No change is made if the sampled cell clips no glyph.
    if (settled.proposedClips == 0)
        return;
    // This moves the cell away from m_sampledCell, so a later measurement does not settle it again
    // unless the settled cell equals the sampled one.
    SetCellSize(settled.cell.width, settled.cell.height);
    ChangeHeight();
    FitNote->ShowSettled(settled);
}

void TAutoFontSetup::RadioGroup2Click() {
    // A new alignment changes how the glyphs sit in the cell, so the whole list is resampled.
    AutoShowFont();
}

void TAutoFontSetup::Edit3Change(QLineEdit *sender) {
    Q_UNUSED(sender);
    ChangeHeight();
    // Typing a size takes the cell out of the automatic sizing.
    if (focusWidget() == Edit3 || focusWidget() == Edit4)
        AutoHeightCheck->setChecked(false);
}

void TAutoFontSetup::UpDown1MouseDown() {
    AutoHeightCheck->setChecked(false);
}

void TAutoFontSetup::Button3Click() {
    // The list is resampled only when a font was actually chosen.
    if (m_host.ChooseRenderFont(this))
        AutoShowFont();
}

void TAutoFontSetup::ScrollBar1Change() {
    // The entry is drawn at once in the working picture; the line preview waits for the burst to
    // end.
    RenderLibChar(ScrollBar1->value());
    SchedulePreview();
}

// Draws entry i in the current cell in the working picture and repaints it. Without a working
// picture it returns an empty string.
QString TAutoFontSetup::RenderLibChar(int i) {
    WorkPicture *picture = m_host.LibPicture();
    if (!picture)
        return QString();
    const QString character = ::RenderLibChar(ListText(), i, CellSettings(), *picture);
    m_host.RepaintPicture();
    return character;
}
