#include "base/source_date.h"

#include "base/core_error.h"

#include <QByteArray>

namespace {

constexpr char kVariable[] = "SOURCE_DATE_EPOCH";
// Years 1 to 9999 only: beyond them the date line has no form.
constexpr qint64 kFirstSecond = -62135596800LL;
constexpr qint64 kLastSecond = 253402300799LL;

enum class EpochState { Unset, Valid, Malformed };

struct Epoch {
    EpochState state = EpochState::Unset;
    qint64 seconds = 0;
    QByteArray value;
};

Epoch ReadEpoch() {
    Epoch epoch;
    epoch.value = qgetenv(kVariable);
    if (epoch.value.isEmpty())
        return epoch;
    epoch.state = EpochState::Malformed;
    const qsizetype digitsFrom = epoch.value.startsWith('-') ? 1 : 0;
    if (epoch.value.size() == digitsFrom || epoch.value.size() > 20)
        return epoch;
    for (qsizetype i = digitsFrom; i < epoch.value.size(); ++i)
        if (epoch.value[i] < '0' || epoch.value[i] > '9')
            return epoch;
    bool ok = false;
    epoch.seconds = epoch.value.toLongLong(&ok);
    if (ok && epoch.seconds >= kFirstSecond && epoch.seconds <= kLastSecond)
        epoch.state = EpochState::Valid;
    return epoch;
}

} // namespace

QDateTime DocumentTime() {
    const Epoch epoch = ReadEpoch();
    if (epoch.state == EpochState::Valid)
        return QDateTime::fromSecsSinceEpoch(epoch.seconds, Qt::UTC);
    return QDateTime::currentDateTime();
}

std::optional<QDateTime> SourceDateEpoch() {
    const Epoch epoch = ReadEpoch();
    if (epoch.state == EpochState::Unset)
        return std::nullopt;
    if (epoch.state == EpochState::Malformed) {
        QString shown = QString::fromLocal8Bit(epoch.value.left(40));
        for (QChar &c : shown)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = u'?';
        throw CoreError(QStringLiteral("%1='%2' is not a time: give whole seconds since "
                                       "1970-01-01 UTC, from %3 to %4")
                            .arg(QLatin1String(kVariable), shown)
                            .arg(kFirstSecond)
                            .arg(kLastSecond)
                            .toStdString());
    }
    return QDateTime::fromSecsSinceEpoch(epoch.seconds, Qt::UTC);
}

std::optional<QString> SourceDateText(const QDateTime &now) {
    const Epoch epoch = ReadEpoch();
    if (epoch.state != EpochState::Valid || now.timeSpec() != Qt::UTC ||
        now.toSecsSinceEpoch() != epoch.seconds)
        return std::nullopt;
    const QDate date = now.date();
    const QTime time = now.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d UTC", date.year(), date.month(),
                             date.day(), time.hour(), time.minute(), time.second());
}
