#pragma once
// TForm1: the main window. Menus and toolbars at the top, the tool column and
// the zoomed canvas in the middle, the three-page notebook below a splitter,
// the status bar at the bottom. Handlers carry the names of the controls that
// fire them; each reads its controls, calls core and shows the result.
//
// The controls and the document state are private; the test programs reach
// them through TForm1Probe, a friend defined by their fixture.

#include "batch/font_lib_run.h"
#include "batch/lib_cell.h"
#include "file_watch.h"
#include "font_lib_host.h"
#include "main_window_texts.h"
#include "output/output_state.h"
#include "raster/render_text.h"
#include "settings/settings.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class FontChooser;
class FontLibState;
class LibraryView;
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
class QSplitter;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class QUndoStack;
class TForm2;
class TOption2;
class UpDown;
class WorkPicture;
struct LibOutcome;
struct LibRequest;

// What the next document is made from besides the picture: the source it
// names and the size fields of the character input. Undo puts it back with
// the picture.
struct PictureSource {
    QString name;           // SourceName: a file path, the clipboard's text, or empty
    QString inputText;      // the character input box
    bool fromInput = false; // the picture was last made from the input box
    int width = 0, height = 0;
    bool operator==(const PictureSource &other) const;
    bool operator!=(const PictureSource &other) const { return !(*this == other); }
};

// Counts up while it lives, also when an exception passes: a pause of the undo
// steps while a command that records itself as one step changes the picture.
class PauseCount {
  public:
    explicit PauseCount(int &count) : m_count(count) { ++m_count; }
    ~PauseCount() { --m_count; }
    PauseCount(const PauseCount &) = delete;
    PauseCount &operator=(const PauseCount &) = delete;

  private:
    int &m_count;
};

class TForm1 : public QMainWindow, private FontLibHost {
    Q_OBJECT
  public:
    // settingsPath: the INI file read at the first showing and written at closing.
    explicit TForm1(const QString &settingsPath, QWidget *parent = nullptr);
    ~TForm1() override;

    // The preview window and the options dialog, created after the main window.
    void AttachWindows(TForm2 *preview, TOption2 *options);

    // The splash window, closed by the first tick of Timer3.
    void SetSplash(QWidget *splash);

    // The font library's run state and the picture files' state (recent
    // files, the watch), both made with the window.
    FontLibState &FontLib() { return *m_fontLib; }
    FileWatchState &FileWatch() { return m_fileWatch; }
    // Every change of the working picture, one step each (main_window_undo.cpp).
    QUndoStack &UndoStack() { return *m_undo; }

    // Puts the entries of Options.MRU into the File menu between its two
    // separators, most recent first, as "&1 path" ... "&9 path". (files)
    void RebuildRecentFileMenu();
    // `LoadPictureFile`: a picture file (BMP or any format Qt reads) into the
    // working picture, reduced as a BMP file is; SourceName = path, the path on
    // top of the recent files, the canvas repainted, one undo step. Throws
    // CoreError and changes nothing when the file cannot be loaded. (files)
    void LoadPictureFile(const QString &path);
    // `MakeFontLib` in the window, after the dialog closed with "Start"; see
    // main_window_fontlib.cpp. Errors of the library files are thrown after
    // the window is back to its idle state.
    void RunFontLib(const RenderSettings &render);
    // A finished document in the output pane (its lines kept as lines for
    // Export), its state and status text; then throws its error, if any.
    void ShowDocument(const FontDocument &document) override;
    // The document now in the output pane, line by line.
    const QStringList &DocumentLines() const { return m_documentLines; }

  public slots:
    // --- Canvas and view (main_window_canvas.cpp) ---
    // Sizes the canvas, the preview box and its label to the picture and redraws them.
    void PBoxPaint();
    // The grid check box: redraw.
    void CheckGridClick();
    // The zoom bar moved: GZoom from its position, the zoom text below it.
    void TrackBar1Change();
    // The zoom text changed: redraw at the new zoom.
    void Edit5Change();
    // The coordinates under the mouse in the third status panel; with the left
    // button held, the stroke goes on over the pixel.
    void PBoxMouseMove(QMouseEvent *event);
    // The left button starts a stroke: the first pixel decides ink or paper.
    void PBoxMouseDown(QMouseEvent *event);
    // The left button's release ends the stroke as one undo step.
    void PBoxMouseUp(QMouseEvent *event);
    // A click on the preview box shows or hides the preview window.
    void PDemoMouseDown();
    // "Change size": the options dialog at its graphics page.
    void SpeedButton8Click();
    // "Fit": the largest zoom that shows the whole picture in the scroll box.
    void FitZoomClick();
    // Ctrl+wheel over the canvas: one zoom step per notch, up for larger.
    void ZoomByWheel(int steps);

    // --- Tool panel (main_window_tools.cpp) ---
    // Any transformation button (sender): the transformation, one undo step.
    // (Not the Paste menu item: that action is named TBItem13 but runs TBItem12Click.)
    void TBItem13Click(QObject *sender);
    // A move button pressed (sender) or released: the repetition by Timer2.
    void SpeedButton4MouseDown(QObject *sender);
    void SpeedButton4MouseUp();
    void Timer2Timer();
    // "Outline": the outline effect, one undo step.
    void OutlineButtonClick();

    // --- Character input page (main_window_char_input.cpp) ---
    // The input text rendered again into the picture (one undo step per run of
    // typing).
    void TBItem14Click();
    void ComboBox1Change();
    // Enter in the input box: render and keep the text in the history.
    void ComboBox1KeyDown();
    // Enter in an offset edit: the value checked and taken.
    void Edit3KeyPress(QLineEdit *sender);
    // "Reset": all offsets to 0.
    void Button1Click();
    void AutoFontsizeClick();
    // The typed width and height, applied when the field is left or Enter is pressed.
    void Edit6Change();
    void Edit7Change();
    // "Font": the font chooser; FontDialog1Apply takes its font (sender null at start).
    void TBIte15Click(QObject *sender);
    void FontDialog1Apply(QObject *sender);

    // --- Output page and notebook (main_window_output.cpp) ---
    // "Make font data" (sender: the command used; null for a reload).
    void OutputFont(QObject *sender);
    // "Copy all" and "Export".
    void CopyAllClick();
    void DoToFile();
    void DecodeClick();
    void TabSet1Click();

    // --- Options, About (main_window_options.cpp) ---
    void TBItem9Click();
    void OptionPictureResize(int width, int height);
    void AboutClick();

    // --- Lifecycle, language, Help (main_window_lifecycle.cpp) ---
    void LanguageSelChange();
    void HelpClick();
    void FeedbackClick();
    void WebsiteClick();
    // The splash window's end.
    void Timer3Timer();

    // --- Picture files and clipboard (main_window_files.cpp) ---
    // New, Open, Save (the menu's and the toolbar's actions alike).
    void NewPicClick();
    void TBItem5Click();
    void TBItem6Click();
    // A recent file chosen in the File menu.
    void TBMRUList1Click(const QString &path);
    // Copy picture and Paste picture (the menu's F3/F4, the toolbar's, Ctrl+C/V on the canvas).
    void TBItem11Click();
    void TBItem12Click();
    // The watch: reloads the source file when another program changed it.
    void Timer1Timer();

    // --- Font library page (main_window_fontlib.cpp) ---
    // The toolbar's "Make FontLIB": the font library page in front.
    void TBItem20Click();
    // The list from a file, the clipboard and GB2312.
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // "Make FontLIB": the options dialog, then the run; "Stop make".
    void Button5Click();
    void Button6Click();

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    // The test programs drive the window through this probe (tests/ui/ui_fixture.h).
    friend struct TForm1Probe;

    // --- State owned by the main window ---
    Settings Options; // every setting, named after its key (GZoom, KernoFormat, ...)
    std::unique_ptr<WorkPicture> WorkBmp;
    // SourceName, NewSource, NotesLines, DataSize and the array name's counter.
    OutputState Output;
    bool PreviewShown = false;
    uint8_t RepeatDir = 0;
    uint8_t RepeatDelay = 0;
    QString VersionText;
    // The rendering font as the font dialog delivers it, and its colour.
    QFont RenderFont;
    QColor RenderColor = Qt::black;

    // --- Controls (named as the text tables name them) ---
    QMenu *FileMenu, *EditMenu, *ToolsMenu, *HelpMenu;
    QAction *TBItem7, *TBItem1, *TBItem2, *ExitItem, *TBItem4, *TBItem13, *OptionItem,
        *MakeFontItem;
    QAction *UndoItem, *RedoItem, *ExportItem, *FitZoomItem;
    QAction *HelpItem, *FeedbackItem, *AboutItem, *WebsiteItem;
    QAction *MruSeparator; // the recent files go after it
    QToolBar *ToolBar1, *ToolBar2;
    QAction *NewPic, *TBItem5, *TBItem6, *TBItem11, *TBItem12, *UndoButton, *RedoButton;
    QAction *TBIte15, *TBItem9, *MakeFontButton, *TBItem20;
    QComboBox *LanguageSel;
    QLabel *StatusPanel[3];

    QSplitter *MainSplitter; // the middle band above, the notebook below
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
    QAction *DecodeItem;
    QPushButton *DecodeButton;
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
    QPushButton *LibraryViewButton; // opens the library view

    FontChooser *FontDialog1;
    TForm2 *Form2 = nullptr;
    TOption2 *Option2 = nullptr;

    // Building the window, one part each (main_window.cpp, main_window_layout.cpp).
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
    // Every connection of a control to its handler (main_window_wiring.cpp).
    void ConnectHandlers();

    // Lifecycle (main_window_lifecycle.cpp).
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void ApplyLanguage(int language, bool atCreation);
    // Opens a web address; says it in a message when no browser opens it.
    void OpenAddress(const QString &address);

    // The character input's controls as the rasteriser takes them.
    RenderSettings ReadRenderSettings();
    // Drawing of the two paint boxes.
    void DrawCanvas(QPainter &painter, const QRect &exposed);
    void DrawPreviewBox(QPainter &painter);
    // The picture pixel under a point of the canvas.
    QPoint PixelAt(const QPointF &canvasPoint) const;
    // A move button's press or release (main_window_tools.cpp); false for other objects.
    bool RepeatButtonEvent(QObject *watched, QEvent *event);
    // Moves the zoom bar so that GZoom becomes zoom (1..24).
    void SetZoom(int zoom);
    void SetStatusText(int panel, const QString &text);
    void SetExportHint();
    // The zoom text under the zoom bar, in the active language.
    void ShowZoomText();
    // The name Save proposes: the source file's base name in its format, else
    // the array's name as a BMP file.
    QString ProposedSaveName() const;
    // Size and place at start: the default size at the stored place, made to
    // fit the available part of the screen the window opens on.
    void FitToScreen();
    // Font files the settings kept that could not be added again, told in one message.
    void ShowDroppedFontFiles(const QStringList &lines);
    // Pastes a picture (the clipboard's or a dropped one) as the working picture.
    void PastePicture(const QImage &image, const QString &sourceName);

    // Undo (main_window_undo.cpp): the picture as it was before a change is
    // passed in after the change; equal pictures make no step. Steps with the
    // same merge id in a row become one (-1: never merged).
    void RecordPictureChange(const WorkPicture &before, int mergeId = -1);
    // Puts a picture of the undo stack back as the working picture, with its source.
    void RestorePicture(const WorkPicture &picture, const PictureSource &source);
    // The source as the window shows it now.
    PictureSource CurrentSource();
    // Empties the undo stack: what the window shows now is where undo stops.
    void ForgetUndoSteps();

    // FontLibHost: what the font library dialog and run use of the window.
    WorkPicture *LibPicture() override;
    Settings &LibSettings() override;
    OutputState &LibOutput() override;
    QString LibListText() override;
    QString LibBinFile() const override;
    RenderSettings LibRenderSettings() override;
    void ClearCharInput() override;
    void RepaintPicture() override;
    QString AskExportFile() override;
    QString &LibFontFilePath(LibFormat format) override;
    QString AskFontFile(LibFormat format) override;
    QString LibFixesFile() override;
    bool ChooseRenderFont(QObject *sender) override;
    // The message of a refused run; false when the run went on.
    bool ShowLibRefusal(const LibRequest &request, const LibOutcome &outcome);
    // The outputs the dialog names, files asked for where none is chosen yet; false
    // when a chooser was cancelled.
    bool ReadLibOutputs(LibRequest &request);
    // The hooks of a run from the window, showing its cells in `picture`'s place.
    LibRunHooks WindowRunHooks(WorkPicture &picture);
    // Runs the request with the window in its running state from the first entry on,
    // then back to idle.
    LibOutcome RunLibWhileRunning(const LibRequest &request, WorkPicture &picture);
    // The window's running state of a font library run, and back to idle.
    void EnterRunningState(int entryCount, bool protectList);
    void LeaveRunningState();
    // The library view (main_window_library.cpp): opened on the list as the dialog's
    // cell settings make it; an entry opened on the canvas; its fix kept or dropped.
    void ShowLibraryView();
    void OpenLibraryEntry(int entry);
    void KeepLibraryFix(int entry);
    void DropLibraryFix(int entry);
    // The depth and hinting of the window's library run, as its dialog shows them.
    int LibraryDepth() const;
    Hinting LibraryHinting() const;

    QString m_settingsPath;
    MainWindowTexts m_texts;
    // Filter of the picture-open dialog, set at the first showing.
    QString m_openPictureFilter;
    QImage m_shownPicture; // the working picture as the views draw it
    QStringList m_documentLines;
    FontLibState *m_fontLib = nullptr;
    FileWatchState m_fileWatch;
    QUndoStack *m_undo = nullptr;
    // The source as the last undo step left it; while m_undoPaused, changes
    // make no steps of their own (a command that records itself as one).
    PictureSource m_recordedSource;
    int m_undoPaused = 0;
    // The picture was last made from the character input box (not a file, the
    // clipboard, New or Decode): the document quotes the box's text.
    bool m_sourceFromInput = false;
    // The stroke in progress: its colour and the picture before it.
    std::unique_ptr<WorkPicture> m_strokeBefore;
    int m_strokeColor = 0;
    QPoint m_strokeLast;
    // The zoom and the array name's counter as they were when the running
    // font library run started: what closing the window during it keeps.
    int m_zoomBeforeRun = 0;
    QString m_counterBeforeRun;
    LibraryView *m_libraryView = nullptr; // made at its first showing
    LibCellSettings m_libraryCell;        // the cell settings the view shows
    // Whether the file watch ran before the run, and whether the run made the list
    // read-only: what going back to idle restores.
    bool m_watchingBeforeRun = false;
    bool m_listProtected = false;
    // Whether the window was active before, and whether it then lost the
    // focus to another window of the program (rather than another program).
    bool m_activatedBefore = false;
    bool m_leftForOwnWindow = false;
    QWidget *m_splash = nullptr;
    bool m_shown = false;

    // The rendering font's size in both units, as the status bar and the character
    // input page show it: "11 pt = 15 px", or "16 px ≈ 12 pt" for a size in pixels.
    QString FontSizeText() const;
    QLabel *FontSizeShown = nullptr;

    // A width (width true) or height from the size fields applied to the picture: a
    // glyph still as the input box drew it is drawn again in the new cell, any other
    // picture is cropped or extended. A typed size is one undo step of its own; a run
    // of arrow steps is one step.
    void ApplyCellSize(bool width, bool typed);
    // The picture as the input box last drew it (null when nothing was drawn yet).
    std::unique_ptr<WorkPicture> m_drawnGlyph;

    // --- Grey levels (main_window_levels.cpp) ---
    // The depth the working picture holds: KernoBpp with a horizontal format, else 1.
    int PictureDepth() const;
    // Brings the working picture to PictureDepth(): a levels picture above 1 bit; at
    // 1 bit a levels picture is reduced as a loaded picture is. True when it changed.
    bool KeepPictureDepth();
    // The level chooser beside the canvas: shown above 1 bit, with that depth's range.
    void ShowLevelChooser();
    // The colour that paints `level` into the working picture (its palette entry).
    int LevelColour(int level) const;
    QWidget *LevelRow = nullptr;
    QLabel *LevelLabel = nullptr;
    QSpinBox *LevelBox = nullptr;
    QLabel *LevelSwatch = nullptr;
    // The hinting of the window's glyphs: light above 1 bit (grey coverage), the
    // monochrome rendering at 1 bit.
    Hinting GlyphHinting() const;
    // The text drawn into the working picture at PictureDepth(): coverage quantised to
    // levels above 1 bit, the rasteriser's 1-bit drawing at 1 bit.
    RenderedSize DrawTypedText(const QString &text, const RenderSettings &settings);
    // The working picture is still the glyph the input box drew last.
    bool ShowsDrawnGlyph() const;
    // The button of the stroke in progress.
    Qt::MouseButton m_strokeButton = Qt::NoButton;
};
