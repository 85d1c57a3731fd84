#include "batch/source_date.h"

#include <QByteArray>

QDateTime DocumentTime() {
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    bool ok = false;
    const qint64 seconds = epoch.trimmed().toLongLong(&ok);
    // Years 0 to 9999 only: beyond them the date line has no form.
    if (ok && seconds >= -62135596800LL && seconds <= 253402300799LL)
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return QDateTime::currentDateTime();
}
