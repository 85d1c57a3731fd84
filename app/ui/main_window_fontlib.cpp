// The "FontLIB output" page: the three buttons that fill the character set
// list, "Make FontLIB" with its options dialog and run, and "Stop make".
#include "main_window.h"

#include "batch/char_list.h"
#include "data_module.h"
#include "font_lib_dialog.h"
#include "font_lib_state.h"
#include "option_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

void TForm1::TBItem20Click() {
    TabSet1->setCurrentIndex(2);
}

// While a TXT run reads the list, the fill buttons leave it alone as typing does.
void TForm1::Button3Click() {
    if (RichEdit1->isReadOnly())
        return;
    RichEdit1->clear();
    RichEdit1->setPlainText(NormalizeLineBreaks(QApplication::clipboard()->text()));
}

void TForm1::Button2Click() {
    if (RichEdit1->isReadOnly())
        return;
    RichEdit1->clear();
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        DialogFilters(DM()->LanguageAll->Text(QStringLiteral("TForm1"), TextSection::Property,
                                              QStringLiteral("OpenTextDialog1.Filter"))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    RichEdit1->setPlainText(LoadCharListFile(dialog.selectedFiles().first()));
}

void TForm1::Button4Click() {
    if (RichEdit1->isReadOnly())
        return;
    RichEdit1->clear();
    RichEdit1->setPlainText(LoadGb2312List());
}

void TForm1::Button5Click() {
    if (RichEdit1->document()->isEmpty()) {
        QMessageBox::warning(this, Text(QStringLiteral("IDS_111")),
                             Text(QStringLiteral("IDS_110")));
        return;
    }
    TAutoFontSetup &dialog = *FontLib(*this).Dialog;
    dialog.ReadRenderSettings = [this] { return ReadRenderSettings(); };
    if (dialog.exec() != QDialog::Accepted)
        return;
    RunFontLib(*this, ReadRenderSettings());
}

void TForm1::Button6Click() {
    FontLib(*this).StopMake = true;
}
