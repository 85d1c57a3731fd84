// The check of the PBM, PGM and PPM formats: samples within the header's maximum.
#include "picture/picture_checks.h"

#include <cctype>

namespace {

std::string Text(long long value) {
    return std::to_string(value);
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

class PnmText {
  public:
    explicit PnmText(const QByteArray &bytes) : bytes_(bytes) {}

    // The next whitespace-separated word, skipping # comments in the header.
    QByteArray Word(bool comments) {
        for (;;) {
            while (at_ < bytes_.size() && IsSpace(bytes_[at_]))
                ++at_;
            if (comments && at_ < bytes_.size() && bytes_[at_] == '#') {
                while (at_ < bytes_.size() && bytes_[at_] != '\n')
                    ++at_;
                continue;
            }
            break;
        }
        const qsizetype start = at_;
        while (at_ < bytes_.size() && !IsSpace(bytes_[at_]))
            ++at_;
        return bytes_.mid(start, at_ - start);
    }
    long long Number() {
        bool ok = false;
        const long long value = Word(true).toLongLong(&ok);
        return ok ? value : -1;
    }
    qsizetype At() const { return at_; }

  private:
    const QByteArray &bytes_;
    qsizetype at_ = 2;
};

} // namespace

std::string CheckPnmData(const QByteArray &bytes, const QImage &image) {
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6')
        return {};
    const char kind = bytes[1];
    PnmText in(bytes);
    const long long width = in.Number(), height = in.Number();
    if (width != image.width() || height != image.height())
        return {}; // Qt's own refusal stands; nothing here to check against
    const bool bitmap = kind == '1' || kind == '4';
    const long long maximum = bitmap ? 1 : in.Number();
    if (maximum < 1)
        return "the PNM header's maximum sample is malformed";
    const long long samples = width * height * (kind == '3' || kind == '6' ? 3 : 1);
    const auto above = [&](long long value) {
        return "a sample of the picture is " + Text(value) + ", above the header's maximum " +
               Text(maximum);
    };
    if (kind == '4')
        return {};
    if (kind <= '3') {
        for (long long i = 0; i < samples; ++i) {
            const QByteArray word = in.Word(false);
            if (word.isEmpty())
                break;
            if (kind == '1') {
                for (char c : word)
                    if (c != '0' && c != '1')
                        return "a plain PBM pixel is \"" + word.toStdString() + "\", not 0 or 1";
                continue;
            }
            bool ok = false;
            const long long value = word.toLongLong(&ok);
            if (ok && value > maximum)
                return above(value);
        }
        return {};
    }
    // Raw samples start after one whitespace byte.
    const qsizetype start = in.At() + 1;
    const int size = maximum < 256 ? 1 : 2;
    for (long long i = 0; i < samples; ++i) {
        const qsizetype at = start + i * size;
        if (at + size > bytes.size())
            break;
        const long long value =
            size == 1 ? uint8_t(bytes[at]) : uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]);
        if (value > maximum)
            return above(value);
    }
    return {};
}
