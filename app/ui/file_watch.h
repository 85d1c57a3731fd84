#pragma once
// The main window's state of the picture file commands that TForm1 does not
// hold itself: the watch's last modification stamp and the recent-file
// entries of the File menu. It lives in a small child object of the window,
// made on first use.

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class TForm1;

class FileWatchState : public QObject {
    Q_OBJECT
  public:
    explicit FileWatchState(TForm1 *form);

    // `LastFileAge`: the modification stamp the watch saw last, in whole
    // seconds since 1970; 0 before the first look. One value for the program.
    qint64 LastFileAge = 0;

    // The recent-file entries now in the File menu, after TForm1::MruSeparator.
    QList<QAction *> RecentActions;
};

// The window's file state, made (and the File menu kept in step with the
// recent-file list) the first time it is asked for.
FileWatchState &FileWatch(TForm1 &form);

// Puts the entries of Options.MRU into the File menu between its two
// separators, most recent first, as "&1 path" ... "&9 path".
void RebuildRecentFileMenu(TForm1 &form);

// `LoadPictureFile`: the BMP file into the working picture (reduced to the
// monochrome form when the output format is a monochrome one), SourceName =
// path, the path on top of the recent-file list, the canvas repainted.
// Throws CoreError and changes nothing when the file cannot be loaded.
void LoadPictureFile(TForm1 &form, const QString &path);

// A modification stamp as the watch compares it: whole seconds since 1970,
// read from the file system now (no cached value); 0 for a missing file.
qint64 FileAge(const QString &path);
