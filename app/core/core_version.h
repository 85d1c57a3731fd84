#pragma once

/// The program's version, "3.0.0" style, for About, the splash and --version.
const char *RuneplotVersion();
