#pragma once

#include <QStringList>

/// `kerno lib`: the font library batch. Returns the exit status.
int RunLibCommand(const QStringList &args);
