#pragma once

#include "usage/usage.h"

#include <QStringList>

/// `kerno lib`: renders every entry of a character list into a TXT or BIN font
/// library, as "Make FontLIB" does:
///   kerno lib (--list FILE | --gb2312 | --chars TEXT) (--txt FILE | --bin FILE)
///             [--cell WxH | --auto] [--align center|top-left|...|none] [make options]
/// Draws a progress bar on stderr when it is a terminal; Ctrl+C stops the run after
/// the entry in progress, keeping the finished records or blocks (exit status 130).
/// Returns the exit status; throws UsageError or CoreError, which kerno reports.
int RunLibCommand(const QStringList &args);

/// What `kerno lib` takes, as one table: its --help, its section of the manual page and
/// its shell completion.
const CommandUsage &LibCommandUsage();
