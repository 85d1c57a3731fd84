#pragma once
// The program's windows as the program builds them, over a settings file in a
// temporary folder, shown so that the first showing has run.

#include "kerno_windows.h"
#include "picture/work_picture.h"
#include "raster/font_info.h"
#include "support/file_bytes.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

struct UiFixture {
    // iniText: the settings file's content before start; empty for a first start.
    explicit UiFixture(const QByteArray &iniText = QByteArray()) {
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
    WorkPicture &picture() { return *windows->Form1.WorkBmp; }

    // A monochrome picture of the size, all white, with the listed pixels black.
    void SetPicture(int width, int height, std::initializer_list<QPoint> ink = {}) {
        picture().Resize(0, 0);
        picture().ToMonochrome();
        picture().Resize(width, height);
        for (const QPoint &p : ink)
            picture().SetPixel(p.x(), p.y(), 0);
        form().PBoxPaint();
    }

    QTemporaryDir folder;
    QString settingsPath;
    std::unique_ptr<KernoWindows> windows;
};

// Clicks OK in the next modal message box and reports its text.
inline void AnswerNextMessageBox(QString *text) {
    QTimer::singleShot(0, [text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (text)
            *text = box->text();
        box->accept();
    });
}
