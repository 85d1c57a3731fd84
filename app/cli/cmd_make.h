#pragma once

#include "usage/usage.h"

#include <QStringList>

/// `kerno make [TEXT] [--picture FILE.bmp] [options]`: the output document of one
/// character (or picture), as "Make font data" shows it, on stdout or in `-o FILE`;
/// `--export FILE` appends it as Export does. Returns the exit status; throws UsageError or
/// CoreError, which kerno reports.
int RunMakeCommand(const QStringList &args);

/// What `kerno make` takes, as one table: its --help, its section of the manual page and
/// its shell completion.
const CommandUsage &MakeCommandUsage();
