// The "One font data output" page: making the document, copying and
// exporting it; the tab set that switches the notebook's pages.
#include "main_window.h"

#include "data_module.h"
#include "option_dialog.h"
#include "output/conversion.h"
#include "output/export_file.h"
#include "picture/work_picture.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include <stdexcept>

void TForm1::OutputFont(QObject *sender) {
    RichEdit2->clear();
    if (!WorkBmp || (WorkBmp->Width() == 0 && WorkBmp->Height() == 0))
        return;
    // The buttons bring the output forward; the menu command leaves the page as it is.
    const bool fromButton = sender == MakeFontButton || sender == MakeFontPageButton;
    if (fromButton) {
        TabSet1->setCurrentIndex(0);
        Notebook1->setCurrentIndex(0);
    }
    Output.InputText = ComboBox1->currentText();
    const ConversionContext context{Options, Output, *DM()->LanguageAll,
                                    QDateTime::currentDateTime()};
    const FontDocument document = ::OutputFont(context, *WorkBmp);
    Output = document.state;
    SetStatusText(1, Output.StatusText);
    if (!document.error.isEmpty())
        throw std::runtime_error(document.error.toStdString());
    RichEdit2->setPlainText(document.lines.join(QLatin1Char('\n')));
    if (!document.warnings.isEmpty()) // a value shortened to fit its field
        SetStatusText(0, document.warnings.join(QStringLiteral("; ")));
    if (fromButton) {
        RichEdit2->setFocus();
        RichEdit2->moveCursor(QTextCursor::Start);
    }
}

void TForm1::CopyAllClick() {
    RichEdit2->selectAll();
    RichEdit2->copy();
}

void TForm1::DoToFile() {
    if (Options.FontFileName.isEmpty()) {
        Option2->ShowPage(TOption2::GeneralPageIndex);
        TBItem9Click();
    }
    if (Options.FontFileName.isEmpty())
        return;
    SetExportHint();
    const QString document = RichEdit2->toPlainText();
    const QStringList lines =
        document.isEmpty() ? QStringList() : document.split(QLatin1Char('\n'));
    const QString written =
        ::DoToFile(Options.FontFileName, Output.SourceName, lines, Options.TxtFormat);
    SetStatusText(0, Text(QStringLiteral("IDS_98")) + written);
}

void TForm1::TabSet1Click() {
    Notebook1->setCurrentIndex(TabSet1->currentIndex());
}
