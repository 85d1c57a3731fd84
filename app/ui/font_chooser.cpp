#include "font_chooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace {

struct NamedColor {
    QRgb rgb;
    const char *english;
    const char *chinese;
};

// The sixteen colours a font colour is chosen from.
constexpr std::array<NamedColor, 16> kColors{{
    {0x000000, "Black", "黑色"},
    {0x800000, "Maroon", "褐红"},
    {0x008000, "Green", "绿色"},
    {0x808000, "Olive", "橄榄色"},
    {0x000080, "Navy", "深蓝"},
    {0x800080, "Purple", "紫色"},
    {0x008080, "Teal", "深青"},
    {0x808080, "Gray", "灰色"},
    {0xC0C0C0, "Silver", "银色"},
    {0xFF0000, "Red", "红色"},
    {0x00FF00, "Lime", "亮绿"},
    {0xFFFF00, "Yellow", "黄色"},
    {0x0000FF, "Blue", "蓝色"},
    {0xFF00FF, "Fuchsia", "紫红"},
    {0x00FFFF, "Aqua", "青色"},
    {0xFFFFFF, "White", "白色"},
}};

struct DialogText {
    const char *english;
    const char *chinese;
};

constexpr DialogText kCaption{"Font", "字体"};
constexpr DialogText kFamily{"&Font:", "字体(&F):"};
constexpr DialogText kStyle{"Font st&yle:", "字形(&Y):"};
constexpr DialogText kSize{"&Size:", "大小(&S):"};
constexpr DialogText kEffects{"Effects", "效果"};
constexpr DialogText kStrikeOut{"Stri&keout", "删除线(&K)"};
constexpr DialogText kUnderline{"&Underline", "下划线(&U)"};
constexpr DialogText kColor{"&Color:", "颜色(&C):"};
constexpr DialogText kSample{"Sample", "示例"};
constexpr DialogText kOk{"OK", "确定"};
constexpr DialogText kCancel{"Cancel", "取消"};
constexpr DialogText kApply{"&Apply", "应用(&A)"};

// Names families give their plain upright style.
const QStringList kPlainStyles{QStringLiteral("Regular"), QStringLiteral("Book"),
                               QStringLiteral("Normal"), QStringLiteral("Roman")};

QString Pick(const DialogText &text, int language) {
    return QString::fromUtf8(language == 1 ? text.chinese : text.english);
}

} // namespace

FontChooser::FontChooser(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FontDialog1"));
    family_ = new QFontComboBox(this);
    style_ = new QComboBox(this);
    size_ = new QSpinBox(this);
    size_->setRange(1, 999);
    underline_ = new QCheckBox(this);
    strikeOut_ = new QCheckBox(this);
    color_ = new QComboBox(this);
    for (const NamedColor &named : kColors) {
        QPixmap swatch(16, 12);
        swatch.fill(QColor(named.rgb));
        color_->addItem(QIcon(swatch), QString(), QColor(named.rgb));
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
    grid->addWidget(style_, 1, 1);
    grid->addWidget(size_, 1, 2);
    grid->addWidget(effects_, 2, 0);
    grid->addWidget(sampleBox_, 2, 1, 1, 2);
    grid->addWidget(buttons_, 3, 0, 1, 3);

    connect(family_, &QFontComboBox::currentFontChanged, this, [this] {
        FillStyles();
        UpdateSample();
    });
    connect(style_, &QComboBox::currentTextChanged, this, &FontChooser::UpdateSample);
    connect(size_, qOverload<int>(&QSpinBox::valueChanged), this, &FontChooser::UpdateSample);
    connect(underline_, &QCheckBox::toggled, this, &FontChooser::UpdateSample);
    connect(strikeOut_, &QCheckBox::toggled, this, &FontChooser::UpdateSample);
    connect(color_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FontChooser::UpdateSample);
    FillStyles();
    SetLanguage(2);
}

QString FontChooser::InstalledFamily() const {
    return QFontInfo(QFont(family_->currentFont().family())).family();
}

// Oblique faces count as italic; the database reports only true italics.
bool FontChooser::StyleIsItalic(const QString &style) const {
    return QFontDatabase::italic(InstalledFamily(), style) ||
           style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive) ||
           style.contains(QLatin1String("Italic"), Qt::CaseInsensitive);
}

QFont FontChooser::CurrentFont() const {
    QFont font(family_->currentFont().family());
    const QString style = style_->currentText();
    // Weight and slant from the style, never the style name itself: a style
    // name overrides the weight when glyphs are drawn. A substituted face
    // ("Tahoma") has its styles under the installed family's name.
    const int weight = QFontDatabase::weight(InstalledFamily(), style);
    font.setWeight(weight > 0 ? QFont::Weight(weight) : QFont::Normal);
    font.setItalic(StyleIsItalic(style));
    font.setPointSize(size_->value());
    font.setUnderline(underline_->isChecked());
    font.setStrikeOut(strikeOut_->isChecked());
    return font;
}

QColor FontChooser::CurrentColor() const {
    return color_->currentData().value<QColor>();
}

void FontChooser::SetCurrentFont(const QFont &font, const QColor &color) {
    family_->setCurrentFont(QFont(font.family()));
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
    size_->setValue(font.pointSize() > 0 ? font.pointSize() : 11);
    underline_->setChecked(font.underline());
    strikeOut_->setChecked(font.strikeOut());
    const int colorIndex = color_->findData(QColor(color.rgb()));
    color_->setCurrentIndex(colorIndex >= 0 ? colorIndex : 0);
    UpdateSample();
}

void FontChooser::SetLanguage(int language) {
    setWindowTitle(Pick(kCaption, language));
    familyLabel_->setText(Pick(kFamily, language));
    styleLabel_->setText(Pick(kStyle, language));
    sizeLabel_->setText(Pick(kSize, language));
    effects_->setTitle(Pick(kEffects, language));
    strikeOut_->setText(Pick(kStrikeOut, language));
    underline_->setText(Pick(kUnderline, language));
    colorLabel_->setText(Pick(kColor, language));
    sampleBox_->setTitle(Pick(kSample, language));
    buttons_->button(QDialogButtonBox::Ok)->setText(Pick(kOk, language));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Pick(kCancel, language));
    buttons_->button(QDialogButtonBox::Apply)->setText(Pick(kApply, language));
    for (int i = 0; i < int(kColors.size()); ++i)
        color_->setItemText(i, QString::fromUtf8(language == 1 ? kColors[size_t(i)].chinese
                                                               : kColors[size_t(i)].english));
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

void FontChooser::UpdateSample() {
    QFont shown = CurrentFont();
    shown.setPointSize(qMin(shown.pointSize(), 28));
    sample_->setFont(shown);
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, CurrentColor());
    sample_->setPalette(palette);
}
