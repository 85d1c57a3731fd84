#pragma once

#include "usage/usage.h"

#include <QStringList>

/// `kerno pcb FILE.bmp [-o FILE]`: the PCB tracer on a picture; writes the PCB text
/// file (POS.TXT in the current folder unless -o). Returns the exit status; throws UsageError or
/// CoreError, which kerno reports.
int RunPcbCommand(const QStringList &args);

/// What `kerno pcb` takes, as one table: its --help, its section of the manual page and
/// its shell completion.
const CommandUsage &PcbCommandUsage();
