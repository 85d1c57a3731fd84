#pragma once
// TForm1: the main window. Menus and toolbars at the top, the tool column and
// the zoomed canvas in the middle, the three-page notebook at the bottom, the
// status bar below. Handlers carry the names of the controls that fire them;
// each reads its controls, calls core and shows the result.

#include "output/output_state.h"
#include "raster/render_text.h"
#include "settings/settings.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include <cstdint>
#include <memory>

class FontChooser;
class PaintBox;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class TForm2;
class TOption2;
class UpDown;
class WorkPicture;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // settingsPath: the INI file read at the first showing and written at closing.
    explicit TForm1(const QString &settingsPath, QWidget *parent = nullptr);
    ~TForm1() override;

    // The preview window and the options dialog, created after the main window.
    void AttachWindows(TForm2 *preview, TOption2 *options);

    // The splash window, closed by the first tick of Timer3.
    void SetSplash(QWidget *splash);

    // --- State owned by the main window ---
    Settings Options; // every setting, named after its key (GZoom, KernoFormat, ...)
    std::unique_ptr<WorkPicture> WorkBmp;
    // SourceName, NewSource, NotesLines, DataSize and the array name's counter.
    OutputState Output;
    bool PreviewShown = false;
    uint8_t RepeatDir = 0;
    uint8_t RepeatDelay = 0;
    QString VersionText;
    // Filter of the picture-open dialog, set at the first showing.
    QString OpenPictureFilter;
    // The rendering font as the font dialog delivers it, and its colour.
    QFont RenderFont;
    QColor RenderColor = Qt::black;

    // --- Controls (named as the text tables name them) ---
    QMenu *FileMenu, *ToolsMenu, *HelpMenu;
    QAction *TBItem7, *TBItem1, *TBItem2, *ExitItem, *TBItem4, *TBItem13, *OptionItem,
        *MakeFontItem;
    QAction *HelpItem, *FeedbackItem, *AboutItem, *WebsiteItem;
    QAction *MruSeparator; // the recent files go after it
    QToolBar *ToolBar1, *ToolBar2;
    QAction *NewPic, *TBItem5, *TBItem6, *TBItem11, *TBItem12;
    QAction *TBIte15, *TBItem9, *MakeFontButton, *TBItem20;
    QComboBox *LanguageSel;
    QLabel *StatusPanel[3];

    QScrollArea *ScrollBox1;
    PaintBox *PBox;
    QFrame *Bevel1;
    PaintBox *PDemo;
    QLabel *Label1;
    QGroupBox *ToolPanel;
    QCheckBox *CheckBox1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5,
        *SpeedButton6, *SpeedButton7, *SpeedButton8, *SpeedButton11, *SpeedButton13, *SpeedButton14,
        *LeftUpButton, *RightUpButton, *CenterButton, *LeftDownButton, *RightDownButton,
        *OutlineButton;
    QCheckBox *CheckGrid;
    QLineEdit *Edit5;
    QSlider *TrackBar1;
    QTimer *Timer1, *Timer2, *Timer3;

    QTabBar *TabSet1;
    QStackedWidget *Notebook1;
    // Page 0: the output.
    QPlainTextEdit *RichEdit2;
    QPushButton *CopyAllButton, *ExportButton;
    // "Decode": font data from the clipboard or the output pane back onto the canvas.
    QAction *DecodeItem = nullptr;
    QPushButton *DecodeButton = nullptr;
    // Page 1: character input.
    QGroupBox *ChooseFontGroup, *SetupOutputGroup, *MakeFontGroup;
    QPushButton *ChooseFontButton, *MakeFontPageButton, *Button1;
    QLabel *CharInputLabel, *OffsetLabel1, *OffsetLabel2, *OffsetLabel3, *OffsetLabel4;
    QLabel *OutputSizeLabel, *WidthLabel, *HeightLabel;
    QComboBox *ComboBox1;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit6, *Edit7;
    UpDown *UpDown1, *UpDown2, *UpDown3, *UpDown4, *AutoFontWidth, *AutoFontHeight;
    QCheckBox *AutoFontsize;
    // Page 2: font library.
    QGroupBox *CharSetGroup;
    QPlainTextEdit *RichEdit1;
    QPushButton *Button2, *Button3, *Button4, *Button5, *Button6;

    FontChooser *FontDialog1;
    TForm2 *Form2 = nullptr;
    TOption2 *Option2 = nullptr;

  public slots:
    // Canvas and view.
    void PBoxPaint();
    void CheckGridClick();
    void TrackBar1Change();
    void Edit5Change();
    void PBoxMouseMove(QMouseEvent *event);
    void PBoxMouseDown(QMouseEvent *event);
    void PDemoMouseDown();
    void SpeedButton8Click();
    // Tool panel.
    void TBItem13Click(QObject *sender);
    void SpeedButton4MouseDown(QObject *sender);
    void SpeedButton4MouseUp();
    void Timer2Timer();
    void OutlineButtonClick();
    // Character input.
    void TBItem14Click();
    void ComboBox1Change();
    void ComboBox1KeyDown();
    void Edit3KeyPress(QLineEdit *sender);
    void Button1Click();
    void AutoFontsizeClick();
    void Edit6Change();
    void Edit7Change();
    void TBIte15Click(QObject *sender);
    void FontDialog1Apply(QObject *sender);
    // Output page.
    void OutputFont(QObject *sender);
    void CopyAllClick();
    void DoToFile();
    void BuildDecodeCommand();
    void DecodeClick();
    void TabSet1Click();
    // Options, language, help.
    void TBItem9Click();
    void OptionPictureResize(int width, int height);
    void LanguageSelChange();
    void HelpClick();
    void FeedbackClick();
    void AboutClick();
    void WebsiteClick();
    void Timer3Timer();
    // File commands and the font library, wired later.
    void NewPicClick();
    void TBItem5Click();
    void TBItem6Click();
    void TBMRUList1Click(const QString &path);
    void TBItem11Click();
    void TBItem12Click();
    void Timer1Timer();
    void TBItem20Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Building the window, one part each.
    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    void BuildStatusBar();
    QWidget *BuildMiddleBand();
    QWidget *BuildToolColumn();
    void BuildToolPanel(QGroupBox *panel);
    QWidget *BuildNotebook();
    QWidget *BuildOutputPage();
    QWidget *BuildCharInputPage();
    QWidget *BuildFontLibPage();
    void ConnectHandlers();

    // Lifecycle.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void ApplyLanguage(int language, bool atCreation);

    // The character input's controls as the rasteriser takes them.
    RenderSettings ReadRenderSettings();
    // Drawing of the two paint boxes.
    void DrawCanvas(QPainter &painter, const QRect &exposed);
    void DrawPreviewBox(QPainter &painter);
    void SetStatusText(int panel, const QString &text);
    QString Text(const QString &id) const;
    void SetExportHint();

    QString settingsPath_;
    QImage shownPicture_; // the working picture as the views draw it
    QWidget *splash_ = nullptr;
    bool shown_ = false;
};
