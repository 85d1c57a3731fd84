#pragma once

#include "batch/lib_cell.h"
#include "batch/lib_request.h"
#include "batch/lib_size_estimate.h"
#include "latest_result.h"
#include "settings/settings.h"

#include <QLabel>

#include <optional>

/// A line of the "Font LIB option" dialog under the library size: what the records
/// of the whole list come to raw and compressed and how many grow when compressed,
/// every record made and measured on worker threads while the dialog stays in use.
/// For a font file, the size of the file the run makes of the whole list, made on a
/// worker thread into a temporary folder. Empty for formats without records.
class LibSizeNote : public QLabel {
    Q_OBJECT
  public:
    explicit LibSizeNote(QWidget *parent);
    ~LibSizeNote() override;

    /// Starts estimating `list` made into `cell`'s records in `settings`' format; an
    /// estimate in progress is dropped. `records` false: the line stays empty.
    void Estimate(const QString &list, const LibCellSettings &cell, const Settings &settings,
                  bool records);
    /// Starts making the font file of `request` (its first output a font file) from its
    /// whole list for the file's size; an estimate in progress is dropped.
    void EstimateFontFile(const LibRequest &request);
    /// Drops an estimate in progress (the dialog closes).
    void Stop();
    /// True once the last estimate is in.
    bool Estimated() const { return estimate_.has_value() || fontFile_.has_value(); }
    /// What the font file came to.
    struct FontFileSize {
        qint64 bytes = 0;
        int glyphs = 0;
        QString error; ///< why the run would make no file
    };
    const std::optional<FontFileSize> &FontFile() const { return fontFile_; }
    /// Says the line again in the active language (after a language switch).
    void Retranslate();

  private:
    void Show();

    std::optional<LibSizeEstimate> estimate_;
    bool records_ = false;
    LatestResult<LibSizeEstimate> estimating_{this};
    bool fontFileAsked_ = false;
    std::optional<FontFileSize> fontFile_;
    LatestResult<FontFileSize> measuringFile_{this};
};
