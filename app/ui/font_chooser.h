#pragma once
// FontDialog1: the font chooser of the character input. Family, style, size in
// points or pixels, underline, strike-out and colour, with an Apply button that
// publishes the font while the dialog stays open. "Add font file..." adds a font file
// that is not installed (outline or bitmap) to the families listed.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QPushButton;
class QGroupBox;
class QLabel;
class QSpinBox;

class FontChooser : public QDialog {
    Q_OBJECT
  public:
    explicit FontChooser(QWidget *parent = nullptr);

    // The chosen font: family, size (a point size, or a pixel size when the size is
    // chosen in pixels), weight, italic, underline, strike-out.
    QFont CurrentFont() const;
    QColor CurrentColor() const;
    void SetCurrentFont(const QFont &font, const QColor &color);

    // The font files added, in the order added (the settings keep them).
    QStringList FontFiles() const { return fontFiles_; }
    // Adds the font files the settings kept. A file that is gone or no longer a font is
    // dropped from the list; returns a line for each dropped file (empty: none).
    QStringList RestoreFontFiles(const QStringList &paths);
    // Adds the font file and chooses its family. False, with the reason in `error`,
    // when it is no font file the program reads.
    bool AddFontFile(const QString &path, QString *error = nullptr);

  signals:
    // The Apply button: the current choice is to be published now.
    void applied();

  private:
    // Object names by which the main window's text table sets the dialog's texts.
    void NameControls();
    // The families: the installed ones and every added bitmap font, sorted.
    void FillFamilies();
    // "Add font file...": a file dialog, then the file added and chosen.
    void AddFontFileClick();
    // A bitmap font is drawn at its own size: the size shows it in pixels, fixed.
    void FollowBitmapSize();
    // The installed family that draws the chosen face.
    QString InstalledFamily() const;
    bool StyleIsItalic(const QString &style) const;
    void FillStyles();
    void UpdateSample();
    // The size unit changed: the value becomes the same size in the other unit.
    void ConvertSize();
    // The size in the other unit, beside the size field.
    void ShowOtherSize();

    QComboBox *family_;
    QPushButton *addFile_;
    QStringList fontFiles_;
    QComboBox *style_;
    QSpinBox *size_;
    QComboBox *unit_;       // points (0) or pixels (1)
    QLabel *otherSize_;     // "= 15 px" or "≈ 11.25 pt"
    bool inPixels_ = false; // the unit the spin box's value is in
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
