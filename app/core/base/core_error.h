#pragma once

#include <QString>

#include <stdexcept>
#include <string>

/// The one exception type of the program's unexpected failures (an unreadable or invalid
/// picture, a file that cannot be written, a buffer too short for the size it claims).
/// The message is plain English naming the file and the reason, ready to be shown as it is:
/// `Cannot open "x.bmp": not a BMP file`.
class CoreError : public std::runtime_error {
  public:
    explicit CoreError(const std::string &message) : std::runtime_error(message) {}
};

/// The program's sentence for a file it cannot use, `<action> "<path>": <reason>`, with
/// `action` such as "Cannot open" or "Cannot save".
inline std::string FileErrorText(const char *action, const QString &path, const QString &reason) {
    return QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(action), path, reason).toStdString();
}

/// FileErrorText as the error to throw.
inline CoreError FileError(const char *action, const QString &path, const QString &reason) {
    return CoreError(FileErrorText(action, path, reason));
}
