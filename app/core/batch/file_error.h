#pragma once

#include "core_error.h"

#include <QString>

/// The error of a file the batch cannot use, in the program's form:
/// `Cannot read "list.txt": not UTF-8 text`.
inline CoreError FileError(const char *action, const QString &path, const QString &reason) {
    return CoreError(
        QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(action), path, reason).toStdString());
}
