#pragma once
// The state of the picture file commands the main window keeps: the watch's
// last modification stamp and the recent-file entries of the File menu.

#include <QList>
#include <QString>

class QAction;

struct FileWatchState {
    // `LastFileAge`: the modification stamp the watch saw last, in whole
    // seconds since 1970; 0 before the first look. One value for the program.
    qint64 LastFileAge = 0;
    // A stamp whose file could not be read yet (caught half written): the
    // watch tries it once more at the next tick before it says anything.
    qint64 RetryFileAge = 0;

    // The recent-file entries now in the File menu, after TForm1::MruSeparator.
    QList<QAction *> RecentActions;
};

// A modification stamp as the watch compares it: whole seconds since 1970,
// read from the file system now (no cached value); 0 for a missing file.
qint64 FileAge(const QString &path);
