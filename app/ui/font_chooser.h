#pragma once
// FontDialog1: the font chooser of the character input. Family, style, size in
// points, underline, strike-out and colour, with an Apply button that publishes
// the font while the dialog stays open.

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

class FontChooser : public QDialog {
    Q_OBJECT
  public:
    explicit FontChooser(QWidget *parent = nullptr);

    // The chosen font: family, point size, weight, italic, underline, strike-out.
    QFont CurrentFont() const;
    QColor CurrentColor() const;
    void SetCurrentFont(const QFont &font, const QColor &color);

  signals:
    // The Apply button: the current choice is to be published now.
    void applied();

  private:
    // Object names by which the main window's text table sets the dialog's texts.
    void NameControls();
    // The installed family that draws the chosen face.
    QString InstalledFamily() const;
    bool StyleIsItalic(const QString &style) const;
    void FillStyles();
    void UpdateSample();

    QFontComboBox *family_;
    QComboBox *style_;
    QSpinBox *size_;
    QCheckBox *underline_;
    QCheckBox *strikeOut_;
    QComboBox *color_;
    QLabel *sample_;
    QGroupBox *effects_;
    QGroupBox *sampleBox_;
    QLabel *familyLabel_;
    QLabel *styleLabel_;
    QLabel *sizeLabel_;
    QLabel *colorLabel_;
    QDialogButtonBox *buttons_;
};
