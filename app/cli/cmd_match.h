#pragma once

#include "usage/usage.h"

#include <QStringList>

/// `kerno match --bytes FILE|- [TEXT | --picture FILE] [options]`: the settings that
/// make the given bytes from the glyph. Exit 0 with an exact match, else 1.
int RunMatchCommand(const QStringList &args);

/// What `kerno match` takes, as one table: its --help, its section of the manual page and
/// its shell completion.
const CommandUsage &MatchCommandUsage();
