#include "batch/lib_progress.h"

#include <algorithm>

namespace {

QString MinutesSeconds(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString LibProgressLine(int done, int total, qint64 elapsedMs, int barWidth) {
    const int filled = total > 0 ? int(qint64(barWidth) * std::clamp(done, 0, total) / total) : 0;
    QString line = QLatin1Char('[') + QString(filled, u'#') + QString(barWidth - filled, u'-') +
                   QLatin1Char(']');
    const int digits = int(QString::number(total).size());
    line += QStringLiteral("  %1/%2").arg(done, digits).arg(total);
    if (elapsedMs <= 0 || done <= 0)
        return line + QStringLiteral("  -/s  - left");
    const qint64 rate = qint64(done) * 1000 / elapsedMs;
    const qint64 leftMs = elapsedMs * std::max(0, total - done) / done;
    return line +
           QStringLiteral("  %1/s  %2 left").arg(rate).arg(MinutesSeconds((leftMs + 999) / 1000));
}

QString LibGlyphCount(int glyphs) {
    return QString::number(glyphs) +
           (glyphs == 1 ? QStringLiteral(" glyph") : QStringLiteral(" glyphs"));
}

QString LibClipLine(int clipped, int cellWidth, int cellHeight) {
    return QStringLiteral("%1 x %2 cells: %3 clipped")
        .arg(cellWidth)
        .arg(cellHeight)
        .arg(LibGlyphCount(clipped));
}

QString LibSizesLine(int records, qint64 rawBytes, qint64 compressedBytes, int grownRecords) {
    if (rawBytes == 0)
        return QString();
    return QStringLiteral("%1 records: %2 bytes raw, %3 compressed; %4 grow when compressed")
        .arg(records)
        .arg(rawBytes)
        .arg(compressedBytes)
        .arg(grownRecords);
}
