#include "paint_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget *parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter, event->rect());
}

void PaintBox::mousePressEvent(QMouseEvent *event) {
    emit mousePressed(event);
}

void PaintBox::mouseMoveEvent(QMouseEvent *event) {
    emit mouseMoved(event);
}

void PaintBox::mouseReleaseEvent(QMouseEvent *event) {
    emit mouseReleased(event);
}
