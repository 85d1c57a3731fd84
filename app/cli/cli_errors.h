#pragma once
// How a subcommand of kerno fails: a usage error (exit 2) or a failure (exit 1),
// reported on stderr as "kerno: <what>: <reason>".

#include <QString>
#include <QStringList>

#include <stdexcept>

/// Exit status of a wrong command line.
constexpr int kExitUsage = 2;
/// Exit status of a failure while running.
constexpr int kExitFailure = 1;

/// A wrong command line: unknown option, missing or bad value.
struct UsageError : std::runtime_error {
    UsageError(const QString &what, const QString &reason)
        : std::runtime_error(reason.toStdString()), what(what) {}
    QString what; ///< the subcommand or option at fault
};

/// The value after the option at `rest[i]`; advances `i` past it. Throws UsageError
/// when the option is the last argument.
QString TakeValue(const QStringList &rest, int &i);

/// `text` safe to show on a terminal: control characters (C0, DEL, C1) as \xHH and the
/// characters that reorder or break lines (bidi controls, line separators) as \uHHHH, so
/// that a font name or a file's bytes can neither move the cursor nor fake a line.
QString Printable(const QString &text);

/// Prints "kerno: <what>: <reason>" on stderr, both Printable, and returns `status`.
int ReportError(const QString &what, const QString &reason, int status);
