#pragma once
// TAutoFontSetup: the "Font LIB option" dialog shown before a font library
// run. It samples the first characters of the list into the main window's
// working picture, sizes the cell ("Auto Size"), previews the widest and the
// narrowest character aligned in that cell, estimates the library's size and
// names the target file. One instance lives for the whole run of the program,
// so its values stay between openings ("Auto Size" is checked again at every
// closing).

#include "batch/lib_format_trial.h"
#include "batch/lib_lines.h"
#include "batch/lib_options.h"
#include "batch/lib_request.h"
#include "batch/lib_sampling.h"
#include "raster/render_text.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QTimer;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class FontLibHost;
class QPlainTextEdit;
class QHBoxLayout;
class UpDown;

class LibFitNote;
class LibSizeNote;

class TAutoFontSetup : public QDialog {
    Q_OBJECT
  public:
    // host: the window whose list, working picture, settings and output pane
    // the dialog works on.
    TAutoFontSetup(FontLibHost &host, QWidget *parent);

    // The run's choices: format, alignment, W and H.
    LibFormat Format() const;
    // Bits a pixel of the run: the LVGL fonts' as chosen, the smooth font's 8, the
    // records' as the options set them, else 1.
    int Depth() const;
    // The LVGL fonts' compression as chosen; none for the other formats.
    LvglCompression Compression() const;
    // Puts the depth, hinting and compression of the choices into `request`.
    void FillFormatChoice(LibRequest &request) const;
    // What the run of the dialog's choices would be, its first output the format's file
    // (a stand-in name while none is chosen): what the preview and the estimate run.
    LibRequest TrialRequest();
    // The line preview shown now.
    const LibFormatPreview &LinePreviewShown() const { return m_linePreview; }
    LibAlign Align() const;
    int CellWidth();
    int CellHeight();
    // What the header block of a TXT library quotes: the labels' values.
    LibHeaderValues HeaderValues();

    // The list's entry count.
    int GetCharCount() const;
    // `RenderLibChar`: entry i as the run's cell in the working picture, the
    // canvas repainted. Returns the entry.
    QString RenderLibChar(int i);

    // Controls, named as the text table names them.
    QGroupBox *RadioFontFile, *RadioGroup2;
    QButtonGroup *FormatButtons, *AlignButtons;
    QLabel *WidthLabel, *HeightLabel;
    QLineEdit *Edit3, *Edit4;
    UpDown *UpDown1, *UpDown2;
    QCheckBox *AutoHeightCheck;
    QPushButton *Button3;
    QLabel *Label1, *Label2, *Label4;
    LibFitNote *FitNote;    // whether every glyph of the list fits the cell
    LibSizeNote *SizeNote;  // the records' raw and compressed total, estimated
    QCheckBox *HeaderCheck; // a BIN run also writes the library's C header
    QCheckBox *CellsCheck;  // a BDF run draws every glyph in the W x H cell
    QLineEdit *Label3;
    QLabel *MaxLabel, *MinLabel, *PreviewLabel;
    QLabel *Image2, *Image1; // "Max :" and "Min :" previews
    QScrollBar *ScrollBar1;
    QPushButton *Button1, *Button2;
    // The glyphs' depth and the LVGL fonts' compression, the reason when they are fixed.
    QGroupBox *DepthGroup;
    QLabel *DepthLabel, *CompressLabel, *DepthNote;
    QComboBox *DepthBox, *CompressBox;
    // A line of the list from the scroll bar's entry on, as the display will show it.
    QLabel *LinePreview, *LinePreviewNote;

    // The sampled characters.
    QString MaxSampleChar, MinSampleChar;

  public slots:
    void AutoShowFont();
    void ChangeHeight();
    void RadioFontFileClick();
    void RadioGroup2Click();
    void Edit3Change(QLineEdit *sender);
    void UpDown1MouseDown();
    void Button3Click();
    void ScrollBar1Change();
    // Starts the size estimate of the list in the cell and format shown now.
    void EstimateSizes();
    // Under "Auto Size", once the whole list is measured: a sampled cell that would
    // clip a glyph gives way to the cell that holds them all, as on the command line.
    void SettleAutoSize();
    // Enables the cell's controls and shows the size lines where the format has cells.
    void ShowFormatScope();
    // Offers the depths and compressions the format takes, the reason where it fixes them.
    void ShowDepthChoices();
    // Draws the line preview now (a change asks for it through SchedulePreview).
    void ShowLinePreview();

  protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

  private:
    void BuildControls();
    void ConnectHandlers();
    void ApplyLanguage(int language, bool atCreation);
    // The list, the cell settings and the document context as they are now.
    QString ListText() const;
    LibCellSettings CellSettings();
    void ShowPreviews();
    void SetCellSize(int width, int height);
    // The run makes W x H cells: BIN, TXT, and BDF with "cells".
    bool UsesCells() const;
    // "Auto Size" is ticked and the cell is still the one it proposed.
    bool AutoSized();
    void BuildFormatChoices(QHBoxLayout *row);
    // One line preview for a burst of changes (a dragged scroll bar, typing).
    void SchedulePreview();
    // The display-library format and its depth and compression, kept in the settings.
    void RememberChoices();
    void RestoreChoices();
    QString PreviewText();

    FontLibHost &m_host;
    LibPreviews m_previews;
    LibSample m_sample;
    QSize m_sampledCell; // what Auto Size proposed; a cell set since is the user's
    int m_entryCount = 0;
    int m_dataSize = 0;
    QString m_fontLine;
    int m_lvglDepth = 1; // the LVGL fonts' choices, kept while another format is shown
    LvglCompression m_lvglCompression = LvglCompression::None;
    bool m_restored = false;
    QTimer *m_previewTimer;
    LibFormatPreview m_linePreview;
};

// The text of a list box as a list: every line break a CR LF pair, every
// other character as typed.
QString CharListText(const QPlainTextEdit &list);
