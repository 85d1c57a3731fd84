#pragma once
// TForm2: the preview window. Shows a copy of the working picture at its true
// size, stays on top, and only hides when closed, so the main window can keep
// feeding it.

#include <QImage>
#include <QWidget>

class QLabel;

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm2(QWidget *parent = nullptr);

    // Client area size; the window has a fixed size like a dialog border.
    void SetClientSize(int width, int height);
    // Puts a copy of the picture into Image1, which sizes itself to it.
    void SetPicture(const QImage &picture);

    QLabel *Image1;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    // FormClose: back to 126 by 126 and hidden.
    void FormClose();
};
