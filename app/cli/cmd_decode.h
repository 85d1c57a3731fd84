#pragma once

#include "usage/usage.h"

#include <QStringList>

/// `kerno decode [FILE | -] [options] [-o OUT]`: font data back to a picture.
int RunDecodeCommand(const QStringList &args);

/// What `kerno decode` takes, as one table: its --help, its section of the manual page and
/// its shell completion.
const CommandUsage &DecodeCommandUsage();
