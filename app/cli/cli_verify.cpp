#include "cli_verify.h"

#include "cli_errors.h"
#include "decode/font_verify.h"

int ReportVerification(const QString &what, const VerifyResult &result) {
    if (!result.ok)
        return ReportError(what, QStringLiteral("verify: ") + result.mismatch, kExitFailure);
    return ReportError(what,
                       QStringLiteral("verified: %1 bytes, CRC-32 %2")
                           .arg(result.bytes)
                           .arg(QString::number(result.crc, 16).toUpper().rightJustified(8, u'0')),
                       0);
}
