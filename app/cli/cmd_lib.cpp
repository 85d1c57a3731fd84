#include "cmd_lib.h"

#include "cli_errors.h"

int RunLibCommand(const QStringList &) {
    return ReportError(QStringLiteral("lib"), QStringLiteral("not available yet"), kExitFailure);
}
