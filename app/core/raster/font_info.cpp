#include "raster/font_info.h"

#include "fontsource/added_fonts.h"
#include "raster/render_text.h"
#include "texts/language_all.h"

#include <QFontInfo>

namespace {

const QString kMainWindow = QStringLiteral("TForm1");

// A face name longer than this is cut to kCutFace characters and "...".
constexpr int kLongestFace = 18;
constexpr int kCutFace = 15;

} // namespace

QString FontInfoLine(const QFont &chosen, const LanguageAll &texts) {
    QString face = chosen.family();
    if (face.size() > kLongestFace)
        face = face.left(kCutFace) + QStringLiteral("...");
    const QString cjkSample = texts.GetText(kMainWindow, QStringLiteral("IDS_92"));
    const QString lineHeight = QString::number(LineHeight(chosen));
    return face + texts.GetText(kMainWindow, QStringLiteral("IDS_90")) +
           QString::number(MeasureTextWidth(QStringLiteral("X"), chosen)) + QLatin1Char('X') +
           lineHeight + texts.GetText(kMainWindow, QStringLiteral("IDS_91")) +
           QString::number(MeasureTextWidth(cjkSample, chosen)) + QLatin1Char('X') + lineHeight;
}

void InstallFontSubstitutions() {
    const QString latin = QStringLiteral("DejaVu Sans");
    const QString cjk = QStringLiteral("WenQuanYi Zen Hei");
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {latin, cjk});
    QFont::insertSubstitution(QStringLiteral("SimSun"), cjk);
    QFont::insertSubstitution(QStringLiteral("宋体"), cjk);
    QFont::insertSubstitution(latin, cjk);
}

QString UsedFontFamily(const QFont &font) {
    if (AddedBitmapFont(font.family())) // a bitmap font file draws itself
        return font.family();
    return QFontInfo(font).family();
}

QString FontSubstitutionWarning(const QFont &font) {
    const QString asked = font.family();
    const QString used = UsedFontFamily(font);
    if (used.compare(asked, Qt::CaseInsensitive) == 0)
        return QString();
    for (const QString &mapped : QFont::substitutes(asked))
        if (used.compare(mapped, Qt::CaseInsensitive) == 0)
            return QString();
    return QStringLiteral("font '%1' is not installed; using '%2'").arg(asked, used);
}
