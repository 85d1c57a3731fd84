#pragma once

#include "batch/lib_cell.h"
#include "batch/lib_fit.h"
#include "latest_result.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

/// A line of the "Font LIB option" dialog: whether every glyph of the list fits the
/// cell. The whole list is measured on worker threads while the dialog stays in use;
/// when the cell would clip glyphs, the line says how many and which cell holds them
/// all, with a button that takes that cell.
class LibFitNote : public QWidget {
    Q_OBJECT
  public:
    explicit LibFitNote(QWidget *parent);
    ~LibFitNote() override;

    /// Starts measuring `list` as `cell` makes its glyphs; a measure in progress is
    /// dropped. The note then follows the cell given to ShowFor.
    void Measure(const QString &list, const LibCellSettings &cell);
    /// The cell the dialog shows now.
    void ShowFor(int cellWidth, int cellHeight);
    /// Drops a measure in progress (the dialog closes).
    void Stop();
    /// Measures `list` here and now, dropping a measure in progress (the dialog
    /// closes with Auto Size before the workers were done).
    void MeasureNow(const QString &list, const LibCellSettings &cell);
    /// True once the last measure is in.
    bool Measured() const { return fit_.has_value(); }
    /// The last measure, null while it is in progress.
    const LibListFit *Fit() const { return fit_ ? &*fit_ : nullptr; }
    /// Auto Size took `settled.cell` over the sampled cell, which clipped glyphs: the
    /// note says so while the dialog shows that cell.
    void ShowSettled(const LibAutoCell &settled);
    /// Says the note again in the active language (after a language switch).
    void Retranslate();

  signals:
    /// The button: take this cell.
    void TakeCell(int cellWidth, int cellHeight);
    /// A measure is in (Fit() holds it).
    void FitMeasured();

  private:
    void Show();

    QLabel *text_;
    QPushButton *take_;
    std::optional<LibListFit> fit_;
    std::optional<LibAutoCell> settled_;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    LatestResult<LibListFit> measuring_{this};
};
