#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

/// The sections of a window's text table. Each row of a section is an
/// identifier and one text per language.
enum class TextSection {
    Caption,  ///< component name -> its caption ("Button4")
    Hint,     ///< component name -> its hint ("Button4")
    Font,     ///< component name -> font face ("Form1" for the window itself)
    Charset,  ///< component name -> font character set, a decimal number (134 GB2312, 1 default)
    Items,    ///< "Component.Items" -> the whole item list, items separated by line breaks
    Property, ///< "Component.Property" -> another text property ("OpenDialog1.Filter")
    Strings,  ///< "IDS_<n>" -> a text the program fetches by identifier
};

/// Languages of the tables, in table column order.
enum TextLanguage : int { kChinese = 1, kEnglish = 2 };

/// Number of languages; texts are numbered 1..kLanguageCount.
constexpr int kLanguageCount = 2;

/// One line of a table file that could not be read; the line is skipped.
struct TextTableProblem {
    int line = 0;   ///< 1-based line number in the file
    QString reason; ///< what is wrong with it
};

/// One window's two-language text table.
///
/// File format (UTF-8, one row per line, fields separated by TAB):
///     section <TAB> identifier <TAB> Chinese text <TAB> English text
/// Section words: caption, hint, font, charset, items, property, string.
/// Lines that are empty or start with '#' are ignored. In a text, "\n" stands
/// for a line break, "\t" for a TAB and "\\" for one backslash; a text written
/// as the single word <none> is deliberately empty. "{webhost}" is replaced by
/// the product's web host (kWebHost).
class TextTable {
  public:
    TextTable() = default;

    /// Parses table text. Bad lines are skipped and listed in Problems();
    /// a later row with the same section and identifier replaces the earlier.
    static TextTable Parse(const QByteArray &utf8);

    /// Loads the table of a window class ("TForm1", "TForm2", "TOption2",
    /// "TAutoFontSetup", "TForm5") from the program's resources.
    /// An unknown window gives an empty table.
    static TextTable FromResource(const QString &windowClass);

    /// The text in the given language (1 Chinese, 2 English). An empty text
    /// falls back to language 1; an unknown identifier gives an empty text.
    QString Text(TextSection section, const QString &id, int language) const;

    /// An Items row split into its items. An empty text gives an empty list.
    QStringList Items(const QString &id, int language) const;

    /// True when the section holds the identifier.
    bool Contains(TextSection section, const QString &id) const;

    /// Identifiers of a section in file order, so a window can re-apply
    /// every row of a section in one loop.
    QStringList Ids(TextSection section) const;

    /// The lines skipped while parsing.
    const QVector<TextTableProblem> &Problems() const { return problems_; }

  private:
    struct Row {
        QString texts[kLanguageCount];
    };
    static QString Key(TextSection section, const QString &id);

    QHash<QString, Row> rows_;
    QHash<int, QStringList> order_;
    QVector<TextTableProblem> problems_;
};

/// The text of a table's strings section in the given language, with the
/// fallback of TextTable::Text. Most callers use LanguageAll::GetText.
QString GetText(const TextTable &table, const QString &id, int language);
