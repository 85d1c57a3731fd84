// The main window's life: first showing, activation, closing; the language
// switch and the Help menu.
#include "main_window.h"

#include "base/pixel_units.h"
#include "data_module.h"
#include "file_watch.h"
#include "font_chooser.h"
#include "font_lib_state.h"
#include "kerno_application.h"
#include "picture/work_picture.h"
#include "texts/web_address.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>

namespace {

constexpr char kVersionText[] = "V3.92";

// Point size to the pixel height the font settings keep, at 96 dots per inch.
int PixelHeight(int points) {
    return -PixelsForPoints(std::max(points, 0));
}

// The whole points nearest to a pixel size, at least 1.
int NearestPoints(int pixels) {
    return std::max(1, qRound(pixels * 72.0 / kDotsPerInch));
}

// A size chosen in pixels is kept as its pixel height with the nearest point size
// (10 px: Height=-10, Size=8). The pair differs from what a point size writes (8 pt:
// Height=-11), so the point size of every other file reads as it always did.
bool HoldsPixelSize(const Settings &options) {
    const int pixels = -options.FontHeight;
    return pixels > 0 && options.FontSize == NearestPoints(pixels) &&
           PixelsForPoints(options.FontSize) != pixels;
}

} // namespace

void TForm1::FormShow() {
    VersionText = QString::fromLatin1(kVersionText);
    Settings defaults;
    defaults.FontName = m_texts.defaultFontName;
    Options = LoadSettings(m_settingsPath, defaults);
    ShowDroppedFontFiles(FontDialog1->RestoreFontFiles(Options.FontFiles));
    RebuildRecentFileMenu();
    ShowLevelChooser();
    Output.NameOfKerno = Options.NameOfKerno;
    move(Options.Left, Options.Top);
    FitToScreen();
    if (Options.InitMax)
        setWindowState(windowState() | Qt::WindowMaximized);
    RenderFont = QFont(Options.FontName);
    if (HoldsPixelSize(Options))
        RenderFont.setPixelSize(-Options.FontHeight);
    else
        RenderFont.setPointSize(Options.FontSize);

    WorkBmp = std::make_unique<WorkPicture>();
    Output.NotesLines.clear();
    {
        // The bar holds 0..23, so a stored zoom out of range comes back within 1..24.
        const QSignalBlocker block(TrackBar1);
        TrackBar1->setValue(24 - Options.GZoom);
    }
    TrackBar1Change();
    KernoApplication::SetHintTiming(200, 200000);
    FontDialog1Apply(nullptr);

    KernoApplication::SetTitle(m_texts.programName + VersionText + m_texts.titleSuffix);
    setWindowTitle(m_texts.programName + VersionText);
    m_openPictureFilter = m_texts.openPictureFilter;
    WorkBmp->ToMonochrome();
    PBoxPaint();
    // The picture the program starts with is no change to undo.
    ForgetUndoSteps();
    Timer1->start();
}

void TForm1::ShowDroppedFontFiles(const QStringList &lines) {
    if (lines.isEmpty())
        return;
    // Told without waiting for an answer: the window comes up as always.
    auto *box = new QMessageBox(QMessageBox::Warning, KernoApplication::Title(), lines.join(u'\n'),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("DroppedFontFilesBox"));
    box->open();
}

void TForm1::FitToScreen() {
    QScreen *screen = QGuiApplication::screenAt(QPoint(Options.Left, Options.Top));
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The frame is known once a window manager has framed the window; before,
    // a title bar's height is kept free for it.
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isNull())
        frame = QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize wanted = size().boundedTo(room.size() - frame);
    resize(wanted.expandedTo(minimumSize()));
    // Then wholly on the screen where it fits; at the top left where it does not.
    const QSize outer = size() + frame;
    const int left =
        std::max(room.left(), std::min(Options.Left, room.right() + 1 - outer.width()));
    const int top = std::max(room.top(), std::min(Options.Top, room.bottom() + 1 - outer.height()));
    move(left, top);
}

void TForm1::FormActivate() {
    SetExportHint();
    // A font library run keeps its page, and "Stop make", in front.
    if (m_fontLib->Running)
        return;
    TabSet1->setCurrentIndex(1);
    Notebook1->setCurrentIndex(1);
}

void TForm1::SetExportHint() {
    ExportButton->setToolTip(Options.FontFileName.isEmpty()
                                 ? m_texts.setExportFileHint
                                 : m_texts.exportTargetHint + Options.FontFileName);
}

void TForm1::FormClose() {
    if (!m_shown)
        return;
    // A run in progress stops at its next entry; the settings keep the zoom
    // and the counter it started from.
    const bool running = m_fontLib->Running;
    if (running)
        m_fontLib->StopMake = true;
    Timer1->stop();
    Timer2->stop();
    WorkBmp.reset();
    Output.NotesLines.clear();
    const QRect placed = isMaximized() ? normalGeometry() : geometry();
    Options.Top = placed.top();
    Options.Left = placed.left();
    Options.InitMax = isMaximized();
    Options.NameOfKerno = running ? m_counterBeforeRun : Output.NameOfKerno;
    if (running)
        Options.GZoom = m_zoomBeforeRun;
    Options.FontName = RenderFont.family();
    Options.FontFiles = FontDialog1->FontFiles();
    if (RenderFont.pixelSize() > 0) {
        Options.FontSize = NearestPoints(RenderFont.pixelSize());
        Options.FontHeight = -RenderFont.pixelSize();
    } else {
        Options.FontSize = RenderFont.pointSize();
        Options.FontHeight = PixelHeight(RenderFont.pointSize());
    }
    SaveSettings(m_settingsPath, Options);
}

void TForm1::LanguageSelChange() {
    DM()->LanguageAll->SetActiveLanguage(LanguageSel->currentIndex() + 1);
}

void TForm1::OpenAddress(const QString &address) {
    if (QDesktopServices::openUrl(QUrl(address)))
        return;
    QMessageBox::information(this, KernoApplication::Title(), m_texts.noBrowser + address);
}

void TForm1::HelpClick() {
    OpenAddress(QString::fromLatin1(kHelpUrl));
}

void TForm1::FeedbackClick() {
    OpenAddress(m_texts.feedbackAddress);
}

void TForm1::WebsiteClick() {
    OpenAddress(m_texts.websiteAddress);
}
