#include "files/read_file.h"

#include "base/core_error.h"

#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void Fail(const char *verb, const QString &path, const QString &reason) {
    throw FileError(verb, path, reason);
}

constexpr qint64 kChunk = 1 << 20;

} // namespace

QString ByteSizeText(qint64 bytes) {
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QByteArray ReadFileUpTo(const QString &path, qint64 limit, const char *verb,
                        const QByteArray &magic) {
    QFile file(path);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        Fail(verb, path, QStringLiteral("no such file"));
    if (QFileInfo(path).isDir())
        Fail(verb, path, QStringLiteral("is a folder"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Fail(verb, path, file.errorString());
    QByteArray bytes;
    for (;;) {
        const qint64 want = qMin(kChunk, limit + 1 - bytes.size());
        const qsizetype had = bytes.size();
        bytes.resize(had + want);
        const qint64 got = file.read(bytes.data() + had, want);
        if (got < 0)
            Fail(verb, path, file.errorString());
        bytes.resize(had + got);
        if (bytes.size() > limit)
            Fail(verb, path,
                 QStringLiteral("the file is larger than %1, the limit for it")
                     .arg(ByteSizeText(limit)));
        if (!magic.isEmpty() && bytes.size() >= magic.size() && had < magic.size() &&
            !bytes.startsWith(magic))
            return bytes;
        if (got == 0)
            return bytes;
    }
}
