#include "file_watch.h"

#include <QDateTime>
#include <QFileInfo>

qint64 FileAge(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    return info.lastModified().toSecsSinceEpoch();
}
