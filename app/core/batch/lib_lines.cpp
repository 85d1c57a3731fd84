#include "batch/lib_lines.h"

#include "base/formats.h"
#include "output/source_text.h"
#include "texts/language_all.h"

namespace {

const char kDialog[] = "TAutoFontSetup";
const char kMainWindow[] = "TForm1";
const int kHeaderRuleLength = 56;

QString DialogText(const LanguageAll &texts, int id) {
    return texts.GetText(QLatin1String(kDialog), QStringLiteral("IDS_%1").arg(id));
}

QString MainText(const LanguageAll &texts, int id) {
    return texts.GetText(QLatin1String(kMainWindow), QStringLiteral("IDS_%1").arg(id));
}

} // namespace

QString LibAlignText(LibAlign align, const LanguageAll &texts) {
    return texts.Items(QLatin1String(kDialog), QStringLiteral("RadioGroup2.Items"))
        .value(int(align));
}

QString LibCountLine(int entryCount, const LanguageAll &texts) {
    return DialogText(texts, 8) + QString::number(entryCount);
}

QString LibFontLine(const QString &faceName, int points, const LanguageAll &texts) {
    return faceName + u' ' + QString::number(points) + DialogText(texts, 12);
}

QString LibSizeLine(int entryCount, int dataSize, const LanguageAll &texts) {
    // 64 bits: 8,178 entries of a large cell overflow 32.
    const qint64 bytes = qint64(entryCount) * qint64(dataSize);
    return DialogText(texts, 6) + QString::number(bytes) + DialogText(texts, 7);
}

QString LibTargetLine(LibFormat format, const QString &fontFileName, const QString &binPath,
                      const LanguageAll &texts) {
    if (format == LibFormat::Txt)
        return DialogText(texts, 0) + fontFileName;
    return DialogText(texts, 1) + binPath;
}

QStringList LibHeaderLines(const LibHeaderValues &values, int txtFormat, const LanguageAll &texts) {
    const QString rule(kHeaderRuleLength, u'-');
    const QString pixel = MainText(texts, 120);
    const QStringList quoted = {
        MainText(texts, 117) + QStringLiteral("V3.92"),
        LibCountLine(values.entryCount, texts),
        MainText(texts, 118) + CommentSafe(values.fontLine, txtFormat),
        MainText(texts, 119) + QString::number(values.cellWidth) + pixel,
        MainText(texts, 121) + QString::number(values.cellHeight) + pixel,
        LibSizeLine(values.entryCount, values.dataSize, texts),
        MainText(texts, 123) + LibAlignText(values.align, texts),
    };
    if (txtFormat == kTextAssembler) {
        // Assembler comments are line comments: every line of the block is one.
        QStringList lines{QStringLiteral(";") + rule};
        for (const QString &line : quoted)
            lines << QStringLiteral("; ") + line;
        return lines << QStringLiteral(";") + rule;
    }
    return QStringList{QStringLiteral("/*") + rule} + quoted +
           QStringList{rule + QStringLiteral("*/")};
}
