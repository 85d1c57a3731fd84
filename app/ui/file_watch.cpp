#include "file_watch.h"

#include "main_window.h"
#include "picture/bmp_file.h"
#include "picture/work_picture.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

FileWatchState::FileWatchState(TForm1 *form) : QObject(form) {
    setObjectName(QStringLiteral("FileWatchState"));
}

FileWatchState &FileWatch(TForm1 &form) {
    if (auto *state = form.findChild<FileWatchState *>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    auto *state = new FileWatchState(&form);
    // The list comes from the settings at the first showing; the menu is
    // brought up to date whenever it opens, whoever changed the list.
    QObject::connect(form.FileMenu, &QMenu::aboutToShow, state,
                     [&form] { RebuildRecentFileMenu(form); });
    return *state;
}

void RebuildRecentFileMenu(TForm1 &form) {
    FileWatchState &state = FileWatch(form);
    for (QAction *action : state.RecentActions) {
        form.FileMenu->removeAction(action);
        delete action;
    }
    state.RecentActions.clear();
    const QList<QAction *> actions = form.FileMenu->actions();
    const qsizetype separator = actions.indexOf(form.MruSeparator);
    QAction *before = actions.value(separator + 1);
    for (int i = 0; i < form.Options.MRU.size() && i < kMaxRecentFiles; ++i) {
        const QString path = form.Options.MRU[i];
        auto *action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)), &state);
        action->setData(path);
        QObject::connect(action, &QAction::triggered, &form,
                         [&form, path] { form.TBMRUList1Click(path); });
        form.FileMenu->insertAction(before, action);
        state.RecentActions << action;
    }
}

void LoadPictureFile(TForm1 &form, const QString &path) {
    if (!form.WorkBmp)
        return; // the window has closed
    LoadBmpFile(*form.WorkBmp, path, form.Options.KernoFormat);
    form.Output.SourceName = path;
    form.Options.MRU = AddRecentFile(form.Options.MRU, path);
    RebuildRecentFileMenu(form);
    form.PBoxPaint();
}

qint64 FileAge(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    return info.lastModified().toSecsSinceEpoch();
}
