// The picture file commands: New, Open, Save, the recent files, Copy and Paste
// picture, and the watch that reloads a file edited in another program.
#include "main_window.h"

#include "data_module.h"
#include "file_watch.h"
#include "option_dialog.h"
#include "output/formats.h"
#include "picture/bmp_file.h"
#include "picture/work_picture.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>

namespace {

// A file dialog of the program's own kind, so that it looks and behaves the
// same everywhere and the tests can answer it. Empty when cancelled.
QString RunFileDialog(QWidget *owner, QFileDialog::AcceptMode mode, const QString &pipeFilter,
                      const QString &folder) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(DialogFilters(pipeFilter));
    if (mode == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

// The folder the picture dialogs start in: that of the most recent file.
QString RecentFolder(const Settings &options) {
    return options.MRU.isEmpty() ? QString() : QFileInfo(options.MRU.first()).absolutePath();
}

// A clipboard picture with transparency as it looks on white paper; pictures
// without an alpha channel keep their format and palette.
QImage OnWhitePaper(const QImage &image) {
    if (!image.hasAlphaChannel())
        return image;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

} // namespace

void TForm1::NewPicClick() {
    WorkBmp = std::make_unique<WorkPicture>();
    SpeedButton8Click();
}

void TForm1::TBItem5Click() {
    const QString path =
        RunFileDialog(this, QFileDialog::AcceptOpen, OpenPictureFilter, RecentFolder(Options));
    if (path.isEmpty())
        return;
    LoadPictureFile(*this, path);
    Output.NewSource = true;
    OutputFont(nullptr);
}

void TForm1::TBMRUList1Click(const QString &path) {
    LoadPictureFile(*this, path);
    Output.NewSource = true;
    OutputFont(nullptr);
}

void TForm1::TBItem6Click() {
    if (!WorkBmp)
        return;
    const QString filter = DM()->LanguageAll->Text(QStringLiteral("TForm1"), TextSection::Property,
                                                   QStringLiteral("SavePictureDialog1.Filter"));
    const QString path =
        RunFileDialog(this, QFileDialog::AcceptSave, filter, RecentFolder(Options));
    if (!path.isEmpty())
        SaveBmpFile(*WorkBmp, path);
}

void TForm1::TBItem11Click() {
    if (!WorkBmp || WorkBmp->IsEmpty())
        return;
    QApplication::clipboard()->setImage(WorkBmp->Image());
}

void TForm1::TBItem12Click() {
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!WorkBmp || !data || !data->hasImage())
        return;
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull())
        return;
    WorkBmp->SetImage(OnWhitePaper(image));
    if (WorkBmp->Form() != PictureForm::Monochrome && IsMonochromeFormat(Options.KernoFormat))
        WorkBmp->ReduceToMono();
    PBoxPaint();
    Output.NewSource = true;
    Output.SourceName = Text(QStringLiteral("IDS_12"));
    OutputFont(nullptr);
}

void TForm1::Timer1Timer() {
    FileWatchState &watch = FileWatch(*this);
    if (!WorkBmp)
        return;
    const QString source = Output.SourceName;
    if (source.isEmpty() || source == Text(QStringLiteral("IDS_12")))
        return;
    if (!Option2 || !Option2->WatchFileChanges() || !QFileInfo::exists(source))
        return;
    const qint64 age = FileAge(source);
    if (age == watch.LastFileAge)
        return;
    // Taken before loading: a file caught half written is tried again only
    // when it changes once more, not on every tick.
    watch.LastFileAge = age;
    LoadPictureFile(*this, source);
    OutputFont(nullptr);
}
