#pragma once
// The shown windows, with the working picture at hand.

#include "picture/work_picture.h"
#include "support/main_window_probe.h"
#include "support/shown_windows.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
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

// The picture as art: '#' ink, '.' paper, one string per row.
inline QStringList Art(const WorkPicture &picture) {
    QStringList rows;
    for (int y = 0; y < picture.Height(); ++y) {
        QString row;
        for (int x = 0; x < picture.Width(); ++x)
            row += picture.GetPixel(x, y) == 0 ? u'#' : u'.';
        rows << row;
    }
    return rows;
}

inline QString WritePng(const QString &path, const QImage &image) {
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A 6 x 4 picture with transparency: clear paper and an opaque dark bar on row 1.
inline QImage BarWithAlpha() {
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int x = 1; x < 5; ++x)
        image.setPixel(x, 1, qRgba(20, 20, 90, 255));
    return image;
}
