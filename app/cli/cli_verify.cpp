#include "cli_verify.h"

#include "cli_errors.h"
#include "decode/font_verify.h"

#include <QFile>

#include <sys/stat.h>

int ReportVerification(const QString &what, const VerifyResult &result) {
    if (!result.ok)
        return ReportError(what, QStringLiteral("verify: ") + result.mismatch, kExitFailure);
    return ReportError(what,
                       QStringLiteral("verified: %1 bytes, CRC-32 %2")
                           .arg(result.bytes)
                           .arg(QString::number(result.crc, 16).toUpper().rightJustified(8, u'0')),
                       0);
}

void RefuseVerifyOfSpecialFile(const QString &option, const QString &path) {
    struct stat info;
    if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &info) != 0 ||
        S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        return; // a new file, or one the run itself refuses
    throw UsageError(option, QStringLiteral("'%1' is not a regular file (a FIFO or a device); "
                                            "--verify cannot read it back")
                                 .arg(path));
}
