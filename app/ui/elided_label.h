#pragma once
// A label that never cuts its text off mid-glyph: a text wider than the
// label ends in an ellipsis. Its owner shows the whole text as the hint.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The shorter size hints let a layout shrink the label below its text's width.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // True when the text does not fit and is shown elided.
    bool IsElided() const;

  protected:
    void paintEvent(QPaintEvent *event) override;
};
