// The main window's life: first showing, activation, closing; the language
// switch and the Help menu.
#include "main_window.h"

#include "data_module.h"
#include "file_watch.h"
#include "kerno_application.h"
#include "picture/work_picture.h"
#include "texts/web_address.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

namespace {

constexpr char kVersionText[] = "V3.92";

// Point size to the pixel height the font settings keep, at 96 dots per inch.
int PixelHeight(int points) {
    return -((points * 96 + 36) / 72);
}

} // namespace

void TForm1::FormShow() {
    VersionText = QString::fromLatin1(kVersionText);
    Settings defaults;
    defaults.FontName = Text(QStringLiteral("IDS_58"));
    Options = LoadSettings(settingsPath_, defaults);
    RebuildRecentFileMenu(*this);
    Output.NameOfKerno = Options.NameOfKerno;
    move(Options.Left, Options.Top);
    if (Options.InitMax)
        setWindowState(windowState() | Qt::WindowMaximized);
    RenderFont = QFont(Options.FontName);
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

    KernoApplication::SetTitle(Text(QStringLiteral("IDS_159")) + VersionText +
                               Text(QStringLiteral("IDS_149")));
    setWindowTitle(Text(QStringLiteral("IDS_159")) + VersionText);
    OpenPictureFilter = Text(QStringLiteral("IDS_162"));
    WorkBmp->ToMonochrome();
    PBoxPaint();
    Timer1->start();
}

void TForm1::FormActivate() {
    SetExportHint();
    TabSet1->setCurrentIndex(1);
    Notebook1->setCurrentIndex(1);
}

void TForm1::SetExportHint() {
    ExportButton->setToolTip(Options.FontFileName.isEmpty()
                                 ? Text(QStringLiteral("IDS_95"))
                                 : Text(QStringLiteral("IDS_94")) + Options.FontFileName);
}

void TForm1::FormClose() {
    if (!shown_)
        return;
    Timer1->stop();
    Timer2->stop();
    WorkBmp.reset();
    Output.NotesLines.clear();
    const QRect placed = isMaximized() ? normalGeometry() : geometry();
    Options.Top = placed.top();
    Options.Left = placed.left();
    Options.InitMax = isMaximized();
    Options.NameOfKerno = Output.NameOfKerno;
    Options.FontName = RenderFont.family();
    Options.FontSize = RenderFont.pointSize();
    Options.FontHeight = PixelHeight(RenderFont.pointSize());
    SaveSettings(settingsPath_, Options);
}

void TForm1::LanguageSelChange() {
    DM()->LanguageAll->SetActiveLanguage(LanguageSel->currentIndex() + 1);
}

void TForm1::HelpClick() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHelpUrl)));
}

void TForm1::FeedbackClick() {
    QDesktopServices::openUrl(QUrl(Text(QStringLiteral("IDS_100"))));
}

void TForm1::WebsiteClick() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + QLatin1String(kWebHost)));
}
