#pragma once
// The program's windows, created in their order: the data module, the main
// window, the preview window and the options dialog. The program and the
// tests build them the same way.

#include "data_module.h"
#include "main_window.h"
#include "option_dialog.h"
#include "preview_window.h"

#include <QString>

struct KernoWindows {
    // settingsPath: the INI file the main window reads and writes.
    explicit KernoWindows(const QString &settingsPath);

    TDM DataModule;
    TForm1 Form1;
    TForm2 Form2;
    TOption2 Option2;
};
