#include "font_chooser.h"

#include "base/core_error.h"
#include "base/pixel_units.h"
#include "fontsource/added_fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The sixteen colours a font colour is chosen from; their names are the rows of
// "FontColorBox.Items" in the main window's text table, in this order.
constexpr std::array<QRgb, 16> kColors{{
    0x000000,
    0x800000,
    0x008000,
    0x808000,
    0x000080,
    0x800080,
    0x008080,
    0x808080,
    0xC0C0C0,
    0xFF0000,
    0x00FF00,
    0xFFFF00,
    0x0000FF,
    0xFF00FF,
    0x00FFFF,
    0xFFFFFF,
}};

// Names families give their plain upright style.
const QStringList kPlainStyles{QStringLiteral("Regular"), QStringLiteral("Book"),
                               QStringLiteral("Normal"), QStringLiteral("Roman")};

} // namespace

FontChooser::FontChooser(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FontDialog1"));
    family_ = new QComboBox(this);
    family_->setMaxVisibleItems(20);
    addFile_ = new QPushButton(QStringLiteral("A&dd font file\u2026"), this);
    FillFamilies();
    style_ = new QComboBox(this);
    size_ = new QSpinBox(this);
    size_->setRange(1, 999);
    // Points as the dialog always had them, or pixels as displays count; the texts
    // come from the main window's table ("FontSizeUnitBox.Items").
    unit_ = new QComboBox(this);
    unit_->addItems({QStringLiteral("pt"), QStringLiteral("px")});
    otherSize_ = new QLabel(this);
    underline_ = new QCheckBox(this);
    strikeOut_ = new QCheckBox(this);
    color_ = new QComboBox(this);
    for (const QRgb rgb : kColors) {
        QPixmap swatch(16, 12);
        swatch.fill(QColor(rgb));
        color_->addItem(QIcon(swatch), QString(), QColor(rgb));
    }
    familyLabel_ = new QLabel(this);
    styleLabel_ = new QLabel(this);
    sizeLabel_ = new QLabel(this);
    colorLabel_ = new QLabel(this);
    familyLabel_->setBuddy(family_);
    styleLabel_->setBuddy(style_);
    sizeLabel_->setBuddy(size_);
    colorLabel_->setBuddy(color_);

    effects_ = new QGroupBox(this);
    auto *effectsLayout = new QGridLayout(effects_);
    effectsLayout->addWidget(strikeOut_, 0, 0, 1, 2);
    effectsLayout->addWidget(underline_, 1, 0, 1, 2);
    effectsLayout->addWidget(colorLabel_, 2, 0);
    effectsLayout->addWidget(color_, 2, 1);

    sampleBox_ = new QGroupBox(this);
    sample_ = new QLabel(QStringLiteral("AaBbYyZz 翻"), sampleBox_);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumSize(220, 60);
    auto *sampleLayout = new QVBoxLayout(sampleBox_);
    sampleLayout->addWidget(sample_);

    buttons_ = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &FontChooser::applied);

    auto *grid = new QGridLayout(this);
    grid->addWidget(familyLabel_, 0, 0);
    grid->addWidget(styleLabel_, 0, 1);
    grid->addWidget(sizeLabel_, 0, 2);
    grid->addWidget(family_, 1, 0);
    grid->addWidget(addFile_, 4, 0, Qt::AlignLeft);
    grid->addWidget(style_, 1, 1);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(size_, 1);
    sizeRow->addWidget(unit_);
    grid->addLayout(sizeRow, 1, 2);
    grid->addWidget(otherSize_, 2, 2, Qt::AlignTop);
    grid->addWidget(effects_, 2, 0, 2, 1);
    grid->addWidget(sampleBox_, 3, 1, 1, 2);
    grid->addWidget(buttons_, 4, 1, 1, 2);

    connect(family_, &QComboBox::currentTextChanged, this, [this] {
        FillStyles();
        FollowBitmapSize();
        UpdateSample();
    });
    connect(addFile_, &QPushButton::clicked, this, &FontChooser::AddFontFileClick);
    connect(style_, &QComboBox::currentTextChanged, this, &FontChooser::UpdateSample);
    connect(size_, qOverload<int>(&QSpinBox::valueChanged), this, &FontChooser::UpdateSample);
    connect(unit_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FontChooser::ConvertSize);
    // A language switch renames the units.
    connect(unit_->model(), &QAbstractItemModel::dataChanged, this, &FontChooser::ShowOtherSize);
    connect(underline_, &QCheckBox::toggled, this, &FontChooser::UpdateSample);
    connect(strikeOut_, &QCheckBox::toggled, this, &FontChooser::UpdateSample);
    connect(color_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FontChooser::UpdateSample);
    FillStyles();
    NameControls();
}

QString FontChooser::InstalledFamily() const {
    return QFontInfo(QFont(family_->currentText())).family();
}

void FontChooser::FillFamilies() {
    const QString previous = family_->currentText();
    QStringList families = QFontDatabase::families();
    for (const AddedFont &added : AddedFonts())
        if (fontFiles_.contains(added.path) && !families.contains(added.family))
            families << added.family;
    families.sort(Qt::CaseInsensitive);
    const QSignalBlocker block(family_);
    family_->clear();
    family_->addItems(families);
    family_->setCurrentIndex(std::max(0, int(family_->findText(previous))));
}

QStringList FontChooser::RestoreFontFiles(const QStringList &paths) {
    QStringList dropped;
    for (const QString &path : paths) {
        QString error;
        if (!QFileInfo(path).isFile())
            dropped << QStringLiteral("%1: the font file is no longer there; it is dropped from "
                                      "the font list")
                           .arg(path);
        else if (!AddFontFile(path, &error))
            dropped << error + QStringLiteral("; it is dropped from the font list");
    }
    return dropped;
}

bool FontChooser::AddFontFile(const QString &path, QString *error) {
    AddedFont added;
    try {
        added = ::AddFontFile(path);
    } catch (const CoreError &e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    if (!fontFiles_.contains(path))
        fontFiles_ << path;
    FillFamilies();
    family_->setCurrentIndex(std::max(0, int(family_->findText(added.family))));
    return true;
}

void FontChooser::AddFontFileClick() {
    const QString path = QFileDialog::getOpenFileName(
        this, addFile_->text().remove(u'&'), QString(),
        QStringLiteral("Font files (*.ttf *.otf *.ttc *.otc *.woff *.woff2 *.pfb *.pfa *.bdf "
                       "*.pcf *.pcf.gz *.psf *.psf.gz *.psfu *.psfu.gz *.hex);;All files (*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!AddFontFile(path, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

void FontChooser::FollowBitmapSize() {
    const std::optional<AddedFont> bitmap = AddedBitmapFont(family_->currentText());
    size_->setEnabled(!bitmap);
    unit_->setEnabled(!bitmap);
    if (!bitmap)
        return;
    {
        const QSignalBlocker block(unit_);
        inPixels_ = true;
        unit_->setCurrentIndex(1);
    }
    size_->setValue(bitmap->pixelSize);
}

// Oblique faces count as italic; the database reports only true italics.
bool FontChooser::StyleIsItalic(const QString &style) const {
    return QFontDatabase::italic(InstalledFamily(), style) ||
           style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive) ||
           style.contains(QLatin1String("Italic"), Qt::CaseInsensitive);
}

QFont FontChooser::CurrentFont() const {
    QFont font(family_->currentText());
    const QString style = style_->currentText();
    // Weight and slant from the style, never the style name itself: a style
    // name overrides the weight when glyphs are drawn. A substituted face
    // ("Tahoma") has its styles under the installed family's name.
    const int weight = QFontDatabase::weight(InstalledFamily(), style);
    font.setWeight(weight > 0 ? QFont::Weight(weight) : QFont::Normal);
    font.setItalic(StyleIsItalic(style));
    if (inPixels_)
        font.setPixelSize(size_->value());
    else
        font.setPointSize(size_->value());
    font.setUnderline(underline_->isChecked());
    font.setStrikeOut(strikeOut_->isChecked());
    return font;
}

QColor FontChooser::CurrentColor() const {
    return color_->currentData().value<QColor>();
}

void FontChooser::SetCurrentFont(const QFont &font, const QColor &color) {
    // A family that is not installed shows the one drawn in its place.
    int family = family_->findText(font.family());
    if (family < 0)
        family = family_->findText(QFontInfo(QFont(font.family())).family());
    {
        const QSignalBlocker block(family_);
        family_->setCurrentIndex(std::max(family, 0));
    }
    FillStyles();
    // The style of the same weight and slant; among several (Book, Condensed)
    // the family's plain one.
    int best = -1;
    for (int i = 0; i < style_->count(); ++i) {
        const QString style = style_->itemText(i);
        if (StyleIsItalic(style) != font.italic() ||
            QFontDatabase::weight(InstalledFamily(), style) != font.weight())
            continue;
        if (best < 0 || kPlainStyles.contains(style))
            best = i;
    }
    if (best >= 0)
        style_->setCurrentIndex(best);
    {
        const QSignalBlocker block(unit_);
        inPixels_ = font.pixelSize() > 0;
        unit_->setCurrentIndex(inPixels_ ? 1 : 0);
    }
    if (inPixels_)
        size_->setValue(font.pixelSize());
    else
        size_->setValue(font.pointSize() > 0 ? font.pointSize() : 11);
    FollowBitmapSize();
    underline_->setChecked(font.underline());
    strikeOut_->setChecked(font.strikeOut());
    const int colorIndex = color_->findData(QColor(color.rgb()));
    color_->setCurrentIndex(colorIndex >= 0 ? colorIndex : 0);
    UpdateSample();
}

void FontChooser::NameControls() {
    // The main window's text table reaches these by name, at creation and at every
    // language switch, as it reaches the window's own controls.
    const std::pair<QObject *, const char *> names[] = {
        {familyLabel_, "FontFamilyLabel"},
        {styleLabel_, "FontStyleLabel"},
        {sizeLabel_, "FontSizeLabel"},
        {size_, "FontSizeBox"},
        {unit_, "FontSizeUnitBox"},
        {otherSize_, "FontOtherSizeLabel"},
        {effects_, "FontEffectsGroup"},
        {strikeOut_, "FontStrikeOutBox"},
        {underline_, "FontUnderlineBox"},
        {colorLabel_, "FontColorLabel"},
        {color_, "FontColorBox"},
        {sampleBox_, "FontSampleGroup"},
        {buttons_->button(QDialogButtonBox::Ok), "FontOkButton"},
        {buttons_->button(QDialogButtonBox::Cancel), "FontCancelButton"},
        {buttons_->button(QDialogButtonBox::Apply), "FontApplyButton"},
        {addFile_, "FontAddFileButton"},
    };
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));
}

void FontChooser::FillStyles() {
    const QString previous = style_->currentText();
    QSignalBlocker block(style_);
    style_->clear();
    QStringList styles = QFontDatabase::styles(InstalledFamily());
    if (styles.isEmpty())
        styles << QStringLiteral("Regular");
    style_->addItems(styles);
    const int again = style_->findText(previous);
    style_->setCurrentIndex(again >= 0 ? again : 0);
}

void FontChooser::ConvertSize() {
    const bool toPixels = unit_->currentIndex() == 1;
    if (toPixels == inPixels_)
        return;
    const int value = size_->value();
    inPixels_ = toPixels;
    // 96 dots per inch, as the rasteriser takes points.
    size_->setValue(toPixels ? PixelsForPoints(value)
                             : qMax(1, qRound(value * 72.0 / kDotsPerInch)));
    UpdateSample();
}

void FontChooser::ShowOtherSize() {
    const int value = size_->value();
    if (inPixels_)
        otherSize_->setText(
            QStringLiteral("\u2248 %1 %2")
                .arg(QString::number(value * 72.0 / kDotsPerInch, 'g', 6), unit_->itemText(0)));
    else
        otherSize_->setText(
            QStringLiteral("= %1 %2").arg(PixelsForPoints(value)).arg(unit_->itemText(1)));
}

void FontChooser::UpdateSample() {
    ShowOtherSize();
    QFont shown = CurrentFont();
    // At most 28 points, however the size is given.
    if (inPixels_)
        shown.setPixelSize(qMin(shown.pixelSize(), PixelsForPoints(28)));
    else
        shown.setPointSize(qMin(shown.pointSize(), 28));
    sample_->setFont(shown);
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, CurrentColor());
    sample_->setPalette(palette);
}
