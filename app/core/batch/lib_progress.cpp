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

QString LibGlyphCount(int glyphs, const LibLineTexts &texts) {
    return (glyphs == 1 ? texts.glyphOne : texts.glyphMany).arg(glyphs);
}

QString LibClipLine(int clipped, int cellWidth, int cellHeight, const LibLineTexts &texts) {
    return texts.clipLine.arg(cellWidth).arg(cellHeight).arg(LibGlyphCount(clipped, texts));
}

QString LibSizesLine(int records, qint64 rawBytes, qint64 compressedBytes, int grownRecords,
                     const LibLineTexts &texts) {
    if (rawBytes == 0)
        return QString();
    return texts.sizesLine.arg(records).arg(rawBytes).arg(compressedBytes).arg(grownRecords);
}
