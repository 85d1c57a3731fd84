#pragma once
// Applies a window's text table in one language to the window's components,
// found by their object names: captions, hints, fonts, item lists and edit
// texts. The window itself answers to its own object name ("Form1").

#include "texts/text_table.h"

class QWidget;

enum class ApplyMode {
    // At creation: every row, the initial texts of edit boxes included.
    Creation,
    // On a language switch: edit texts hold the user's values and stay.
    LanguageSwitch,
};

// Applies every row of `table` in `language`. Rows naming no component of the
// window are left for the window's code, which fetches them when it uses them.
// A window that sets its caption itself passes keepCaption = true.
void ApplyTextTable(QWidget *window, const TextTable &table, int language, ApplyMode mode,
                    bool keepCaption);
