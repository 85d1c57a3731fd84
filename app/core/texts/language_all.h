#pragma once

#include "texts/text_table.h"

#include <QHash>
#include <QObject>
#include <QStringList>

/// The language dispatcher: owns the text table of every window and the
/// active language. English is active at every start; the choice is never
/// saved. Windows connect to LanguageChanged and re-apply their table
/// (captions, hints, fonts, character sets, item lists, other strings).
class LanguageAll : public QObject {
    Q_OBJECT
  public:
    /// Loads the tables of TForm1, TForm2, TOption2, TAutoFontSetup and TForm5.
    explicit LanguageAll(QObject *parent = nullptr);

    /// The language list in order: {"简体中文", "English"}; language n is item n-1.
    static QStringList LanguageNames();

    /// Active language: 1 Chinese, 2 English.
    int ActiveLanguage() const { return active_; }

    /// Makes language n (1 or 2) active for every window at once and emits
    /// LanguageChanged. Out-of-range values and the language already active
    /// do nothing.
    void SetActiveLanguage(int language);

    /// The table of a window class ("TForm1"); an unknown class gives an empty table.
    const TextTable &Table(const QString &windowClass) const;

    /// `GetText`: the strings-section text "IDS_<n>" of a window in the active
    /// language; empty falls back to Chinese, unknown gives "".
    QString GetText(const QString &windowClass, const QString &id) const;

    /// The same for "IDS_" followed by `number`.
    QString GetText(const QString &windowClass, int number) const;

    /// Any section's text in the active language (same fallback).
    QString Text(const QString &windowClass, TextSection section, const QString &id) const;

    /// An item list ("ComboBox1.Items") in the active language.
    QStringList Items(const QString &windowClass, const QString &id) const;

  signals:
    /// Emitted after the active language changed.
    void LanguageChanged(int language);

  private:
    QHash<QString, TextTable> tables_;
    int active_ = kEnglish;
};

/// The window classes that have a table.
extern const char *const kTextWindows[5];
