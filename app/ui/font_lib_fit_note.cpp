#include "font_lib_fit_note.h"

#include "batch/lib_progress.h"
#include "data_module.h"
#include "texts/language_all.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

LibFitNote::LibFitNote(QWidget *parent)
    : QWidget(parent), text_(new QLabel(this)), take_(new QPushButton(this)) {
    setObjectName(QStringLiteral("LibFitNote"));
    take_->setObjectName(QStringLiteral("LibFitTake"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_, 1);
    layout->addWidget(take_);
    // Two lines of text and the button's place, shown or not: the dialog keeps its size.
    text_->setWordWrap(true);
    QSizePolicy keep = take_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    take_->setSizePolicy(keep);
    setFixedHeight(
        std::max(2 * text_->fontMetrics().lineSpacing() + 4, take_->sizeHint().height()));
    take_->hide();
    connect(take_, &QPushButton::clicked, this, [this] {
        if (fit_)
            emit TakeCell(fit_->Holding().width, fit_->Holding().height);
    });
}

LibFitNote::~LibFitNote() {
    Stop();
}

void LibFitNote::Stop() {
    measuring_.Stop();
}

void LibFitNote::Measure(const QString &list, const LibCellSettings &cell) {
    fit_.reset();
    settled_.reset();
    measuring_.Start(
        [list, cell](const std::atomic<bool> &cancel) {
            return LibListFit::Measure(list, cell, 0, &cancel);
        },
        [this](LibListFit fit) {
            fit_ = std::move(fit);
            Show();
            emit FitMeasured();
        });
    Show();
}

void LibFitNote::MeasureNow(const QString &list, const LibCellSettings &cell) {
    Stop();
    settled_.reset();
    fit_ = LibListFit::Measure(list, cell);
    Show();
    emit FitMeasured();
}

void LibFitNote::ShowSettled(const LibAutoCell &settled) {
    settled_ = settled;
    ShowFor(settled.cell.width, settled.cell.height);
}

void LibFitNote::ShowFor(int cellWidth, int cellHeight) {
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    Show();
}

void LibFitNote::Retranslate() {
    if (!text_->text().isEmpty())
        Show();
}

// The dialog's texts in the active language.
void LibFitNote::Show() {
    const LanguageAll &texts = *DM()->LanguageAll;
    const auto id = [&texts](const char *name) {
        return texts.GetText(QStringLiteral("TAutoFontSetup"), QLatin1String(name));
    };
    take_->hide();
    if (!fit_) {
        text_->setText(id("IDS_30"));
        return;
    }
    const int clipped = fit_->ClippedBy(cellWidth_, cellHeight_);
    const CellFit holding = fit_->Holding();
    const LibLineTexts glyphs{id("IDS_34"), id("IDS_35")};
    if (clipped == 0) {
        const bool settled =
            settled_ && settled_->cell.width == cellWidth_ && settled_->cell.height == cellHeight_;
        text_->setText(settled ? id("IDS_38")
                                     .arg(settled_->proposed.width)
                                     .arg(settled_->proposed.height)
                                     .arg(LibGlyphCount(settled_->proposedClips, glyphs))
                                     .arg(cellWidth_)
                                     .arg(cellHeight_)
                               : id("IDS_31").arg(cellWidth_).arg(cellHeight_));
        return;
    }
    text_->setText(id("IDS_32")
                       .arg(cellWidth_)
                       .arg(cellHeight_)
                       .arg(LibGlyphCount(clipped, glyphs))
                       .arg(holding.width)
                       .arg(holding.height));
    take_->setText(id("IDS_33").arg(holding.width).arg(holding.height));
    take_->setVisible(fit_->ClippedBy(holding.width, holding.height) < clipped);
}
