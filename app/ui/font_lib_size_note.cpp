#include "font_lib_size_note.h"

#include "base/core_error.h"
#include "batch/lib_format_trial.h"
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
    measuringFile_.Stop();
}

void LibSizeNote::Estimate(const QString &list, const LibCellSettings &cell,
                           const Settings &settings, bool records) {
    Stop();
    estimate_.reset();
    fontFile_.reset();
    fontFileAsked_ = false;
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

void LibSizeNote::EstimateFontFile(const LibRequest &request) {
    Stop();
    estimate_.reset();
    fontFile_.reset();
    records_ = false;
    fontFileAsked_ = true;
    // The run's fonts and texts are made in the worker thread itself; a font file reads
    // no text of them.
    measuringFile_.Start(
        [request](const std::atomic<bool> &cancel) {
            FontFileSize size;
            try {
                const LanguageAll texts;
                const FontFileTrial trial = TryFontFile(request, request.list, &cancel, texts);
                size.bytes = trial.bytes.size();
                size.glyphs = trial.glyphs;
            } catch (const CoreError &error) {
                size.error = QString::fromStdString(error.what());
            }
            return size;
        },
        [this](FontFileSize size) {
            fontFile_ = size;
            Show();
        });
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
    if (fontFileAsked_) {
        if (!fontFile_)
            setText(id("IDS_65"));
        else if (!fontFile_->error.isEmpty())
            setText(id("IDS_64").arg(fontFile_->error));
        else
            setText(id("IDS_66").arg(fontFile_->glyphs).arg(fontFile_->bytes));
        return;
    }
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
