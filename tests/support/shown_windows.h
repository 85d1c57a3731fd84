#pragma once
// The program's windows as the program builds them, over a settings file in a
// temporary folder, shown so that the first showing has run. Needs an application
// object; the platform is whatever QT_QPA_PLATFORM says (offscreen in the tests).

#include "kerno_windows.h"
#include "raster/font_info.h"
#include "support/file_bytes.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct ShownWindows {
    // iniText: the settings file's content before start; empty for a first start.
    explicit ShownWindows(const QByteArray &iniText = QByteArray()) {
        static const bool substituted = (InstallFontSubstitutions(), true);
        Q_UNUSED(substituted);
        settingsPath = folder.filePath(QStringLiteral("KernoIII.INI"));
        if (!iniText.isEmpty() && !WriteFileBytes(settingsPath, iniText))
            qWarning("settings file not written");
        windows = std::make_unique<KernoWindows>(settingsPath);
        form().show();
        form().activateWindow();
        if (!QTest::qWaitForWindowExposed(&form()))
            qWarning("main window not exposed");
    }

    TForm1 &form() { return windows->Form1; }

    QTemporaryDir folder;
    QString settingsPath;
    std::unique_ptr<KernoWindows> windows;
};
