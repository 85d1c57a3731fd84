#include "core_version.h"

const char *RuneplotVersion() {
    return RUNEPLOT_VERSION;
}
