#include "output/heading_presets.h"

namespace {

const char *const kWords[kHeadingTargetCount] = {
    "unsigned char code",
    "const unsigned char",
    "const PROGMEM unsigned char",
    "unsigned char",
};

QStringList Words(const QString &heading) {
    return heading.simplified().split(u' ', Qt::SkipEmptyParts);
}

} // namespace

QString HeadingWords(HeadingTarget target) {
    return QLatin1String(kWords[static_cast<int>(target)]);
}

QString HeadingForTarget(const QString &heading, HeadingTarget target) {
    const QStringList words = Words(heading);
    const QString name = words.isEmpty() ? QStringLiteral("Bmp001") : words.last();
    return HeadingWords(target) + u' ' + name;
}

int TargetOfHeading(const QString &heading) {
    QStringList words = Words(heading);
    if (words.isEmpty())
        return -1;
    words.removeLast();
    const QString before = words.join(u' ');
    for (int i = 0; i < kHeadingTargetCount; ++i)
        if (before == QLatin1String(kWords[i]))
            return i;
    return -1;
}
