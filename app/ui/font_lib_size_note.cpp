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
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
    cancel_ = false;
}

void LibSizeNote::Estimate(const QString &list, const LibCellSettings &cell,
                           const Settings &settings, bool records) {
    Stop();
    estimate_.reset();
    records_ = records;
    const int generation = ++generation_;
    if (records_) {
        // The cells are drawn with fonts made in the worker thread itself.
        thread_ = std::thread([this, list, cell, settings, generation] {
            LibSizeEstimate estimate = EstimateLibSizes(list, cell, settings, &cancel_);
            if (cancel_)
                return;
            // Delivered on the dialog's thread; dropped when a newer estimate started.
            QMetaObject::invokeMethod(
                this,
                [this, estimate, generation] {
                    if (generation != generation_)
                        return;
                    estimate_ = estimate;
                    Show();
                },
                Qt::QueuedConnection);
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
