#pragma once
// The parts of the manual pages both programs share: where their files are, the
// environment they read, the pages to see next.

#include "usage/usage.h"

#include <vector>

/// FILES, ENVIRONMENT, EXIT STATUS (for "kerno") and SEE ALSO of `program`'s page.
std::vector<ManualSection> RuneplotManualSections(const QString &program);
