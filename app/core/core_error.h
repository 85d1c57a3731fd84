#pragma once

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
