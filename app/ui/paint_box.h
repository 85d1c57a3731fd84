#pragma once
// A bare surface that leaves its drawing and its mouse input to the window
// that owns it, like a paint box: the window's handlers do the work.

#include <QWidget>

#include <functional>

class PaintBox : public QWidget {
    Q_OBJECT
  public:
    explicit PaintBox(QWidget *parent = nullptr);

    // Draws the box's content within the exposed rectangle; called from every paint event.
    std::function<void(QPainter &, const QRect &)> OnPaint;

  signals:
    // Any mouse button going down on the box, in box coordinates.
    void mousePressed(QMouseEvent *event);
    // The mouse moving over the box, with or without a button held.
    void mouseMoved(QMouseEvent *event);
    // A mouse button coming up after a press on the box.
    void mouseReleased(QMouseEvent *event);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
