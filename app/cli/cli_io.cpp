#include "cli_io.h"

#include "base/core_error.h"
#include "cli_errors.h"
#include "files/write_file.h"

#include <cerrno>
#include <cstdio>

namespace {

// The first failure writing to stdout; reported once, when the program ends.
int stdoutError = 0;

QByteArray Joined(const QStringList &lines) {
    QByteArray text;
    for (const QString &line : lines) {
        text += line.toUtf8();
        text += '\n';
    }
    return text;
}

} // namespace

QString TakeValue(const QStringList &rest, int &i) {
    if (i + 1 >= rest.size())
        throw UsageError(rest[i], QStringLiteral("a value is missing"));
    return rest[++i];
}

QString Printable(const QString &text) {
    const auto hidden = [](char16_t c) {
        return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
               (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    };
    QString shown;
    shown.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!hidden(c))
            shown += ch;
        else
            shown += QStringLiteral("\\%1%2")
                         .arg(QLatin1Char(c <= 0xFF ? 'x' : 'u'))
                         .arg(unsigned(c), c <= 0xFF ? 2 : 4, 16, QLatin1Char('0'));
    }
    return shown;
}

int ReportError(const QString &what, const QString &reason, int status) {
    std::fprintf(stderr, "kerno: %s: %s\n", Printable(what).toUtf8().constData(),
                 Printable(reason).toUtf8().constData());
    return status;
}

void PrintLines(const QStringList &lines) {
    const QByteArray text = Joined(lines);
    errno = 0;
    if (std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout) !=
            static_cast<size_t>(text.size()) ||
        std::fflush(stdout) != 0) {
        if (stdoutError == 0)
            stdoutError = errno != 0 ? errno : EIO;
    }
}

int CloseStdout(int status) {
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && stdoutError == 0)
        stdoutError = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(stdout) != 0 && stdoutError == 0)
        stdoutError = errno != 0 ? errno : EIO;
    if (stdoutError == 0)
        return status;
    ReportError(QStringLiteral("standard output"), SystemReason(stdoutError), kExitFailure);
    return status == 0 ? kExitFailure : status;
}

void WriteLinesToFile(const QString &path, const QStringList &lines) {
    ReplaceFile(path, Joined(lines));
}
