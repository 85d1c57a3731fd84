#pragma once
// The font as the user sees it named: the status bar's font line and the face mapping.

#include <QFont>
#include <QString>

class LanguageAll;

/// The status bar's font line: the face name (cut to 15 characters and "..." when longer
/// than 18), " En:", the width of "X", "X", the line height, " Ch:", the width of "翻",
/// "X" and the line height, with the texts of the active language:
/// "Tahoma En:10X18 Ch:15X18".
QString FontInfoLine(const QFont &chosen, const LanguageAll &texts);

/// Maps the Windows faces the settings name onto the fonts of the Debian packages
/// fonts-dejavu-core and fonts-wqy-zenhei, so the same settings give the same glyphs on
/// every machine: Tahoma -> DejaVu Sans, 宋体 and SimSun -> WenQuanYi Zen Hei (CJK glyphs
/// missing from DejaVu Sans come from WenQuanYi Zen Hei too). Every front end calls it
/// once at start-up, after the QGuiApplication exists.
void InstallFontSubstitutions();

/// The family the font system actually draws `font` with. Differs from font.family()
/// when the family asked for is not installed and another is used in its place.
QString UsedFontFamily(const QFont &font);

/// When the family asked for is not installed and the system draws with another:
/// "font 'NoSuchFont' is not installed; using 'DejaVu Sans'". Empty when the font is
/// drawn as named, or through one of the mappings InstallFontSubstitutions makes on
/// purpose (Tahoma -> DejaVu Sans). Both front ends show it: kerno on stderr, the
/// window in its status bar.
QString FontSubstitutionWarning(const QFont &font);
