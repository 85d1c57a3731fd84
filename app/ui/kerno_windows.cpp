#include "kerno_windows.h"

#include "font_lib_state.h"

KernoWindows::KernoWindows(const QString &settingsPath)
    : Form1(settingsPath), Option2(DataModule.LanguageAll, &Form1) {
    Form1.AttachWindows(&Form2, &Option2);
    FontLib(Form1); // the font library dialog is created at start-up
}
