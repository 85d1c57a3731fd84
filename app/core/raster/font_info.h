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
