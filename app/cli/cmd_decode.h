#pragma once

#include <QStringList>

/// `kerno decode [FILE | -] [options] [-o OUT]`: font data back to a picture.
int RunDecodeCommand(const QStringList &args);
