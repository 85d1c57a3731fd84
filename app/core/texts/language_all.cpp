/*
 * Loads one TextTable per window class at construction and routes every lookup through the active
 * language, which starts as English and changes only through SetActiveLanguage. An unknown window
 * class resolves to a static empty table, so its lookups give empty texts instead of failing.
 */
#include "texts/language_all.h"

const char *const kTextWindows[5] = {"TForm1", "TForm2", "TOption2", "TAutoFontSetup", "TForm5"};

LanguageAll::LanguageAll(QObject *parent) : QObject(parent) {
    for (const char *window : kTextWindows)
        tables_.insert(QLatin1String(window), TextTable::FromResource(QLatin1String(window)));
}

QStringList LanguageAll::LanguageNames() {
    return {QStringLiteral("简体中文"), QStringLiteral("English")};
}

void LanguageAll::SetActiveLanguage(int language) {
    // Skipping the language already active means LanguageChanged is not emitted, so windows do not
    // re-apply texts that have not changed.
    if (language < 1 || language > kLanguageCount || language == active_)
        return;
    active_ = language;
    emit LanguageChanged(active_);
}

const TextTable &LanguageAll::Table(const QString &windowClass) const {
    static const TextTable empty;
    const auto it = tables_.constFind(windowClass);
    return it == tables_.constEnd() ? empty : *it;
}

QString LanguageAll::GetText(const QString &windowClass, const QString &id) const {
    return ::GetText(Table(windowClass), id, active_);
}

QString LanguageAll::GetText(const QString &windowClass, int number) const {
    // For example, number 58 looks up "IDS_58".
    return GetText(windowClass, QStringLiteral("IDS_%1").arg(number));
}

QString LanguageAll::Text(const QString &windowClass, TextSection section,
                          const QString &id) const {
    return Table(windowClass).Text(section, id, active_);
}

QStringList LanguageAll::Items(const QString &windowClass, const QString &id) const {
    return Table(windowClass).Items(id, active_);
}
