#include "font_lib_size_note.h"

#include "batch/lib_progress.h"
#include "data_module.h"
#include "texts/language_all.h"

LibSizeNote::LibSizeNote(QWidget *parent) : QLabel(parent) {
    setObjectName(QStringLiteral("LibSizeNote"));
}

LibSizeNote::~LibSizeNote() {
    Stop();
}

void LibSizeNote::Stop() {
    estimating_.Stop();
}

void LibSizeNote::Estimate(const QString &list, const LibCellSettings &cell,
                           const Settings &settings, bool records) {
    Stop();
    estimate_.reset();
    records_ = records;
    if (records_) {
        // The cells are drawn with fonts made in the worker thread itself.
        estimating_.Start(
            [list, cell, settings](const std::atomic<bool> &cancel) {
                return EstimateLibSizes(list, cell, settings, &cancel);
            },
            [this](LibSizeEstimate estimate) {
                estimate_ = estimate;
                Show();
            });
    }
    Show();
}

void LibSizeNote::Retranslate() {
    Show();
}

// The dialog's texts in the active language.
void LibSizeNote::Show() {
    const LanguageAll &texts = *DM()->LanguageAll;
    const auto id = [&texts](const char *name) {
        return texts.GetText(QStringLiteral("TAutoFontSetup"), QLatin1String(name));
    };
    if (!records_) {
        clear();
        return;
    }
    if (!estimate_) {
        setText(id("IDS_37"));
        return;
    }
    LibLineTexts lines;
    lines.sizesLine = id("IDS_36");
    setText(LibSizesLine(estimate_->records, estimate_->rawBytes, estimate_->compressedBytes,
                         estimate_->grownRecords, lines));
}
