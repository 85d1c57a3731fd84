#pragma once

#include <QString>

struct VerifyResult;

/// Reports a verification on stderr, since stdout may carry a document:
/// "kerno: <what>: verified: 36 bytes, CRC-32 291B8041" and 0, or
/// "kerno: <what>: verify: <mismatch>" and kExitFailure.
int ReportVerification(const QString &what, const VerifyResult &result);

/// Refuses `--verify` (UsageError naming `option`) when `path` names a FIFO, a device or
/// another special file: what was written there cannot be read back.
void RefuseVerifyOfSpecialFile(const QString &option, const QString &path);
