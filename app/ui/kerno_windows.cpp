#include "kerno_windows.h"

KernoWindows::KernoWindows(const QString &settingsPath)
    : Form1(settingsPath), Option2(DataModule.LanguageAll, &Form1) {
    Form1.AttachWindows(&Form2, &Option2);
}
