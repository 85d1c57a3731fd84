#pragma once
// The shown windows, with the working picture at hand.

#include "picture/work_picture.h"
#include "support/main_window_probe.h"
#include "support/shown_windows.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

struct UiFixture : ShownWindows {
    using ShownWindows::ShownWindows;

    TForm1Probe probe() { return TForm1Probe(form()); }
    WorkPicture &picture() { return *probe().WorkBmp; }

    // A monochrome picture of the size, all white, with the listed pixels black.
    void SetPicture(int width, int height, std::initializer_list<QPoint> ink = {}) {
        picture().Resize(0, 0);
        picture().ToMonochrome();
        picture().Resize(width, height);
        for (const QPoint &p : ink)
            picture().SetPixel(p.x(), p.y(), 0);
        form().PBoxPaint();
    }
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
