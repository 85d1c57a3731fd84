#include "font_lib_fit_note.h"

#include "batch/lib_progress.h"
#include "data_module.h"
#include "texts/language_all.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

LibFitNote::LibFitNote(QWidget *parent)
    : QWidget(parent), text_(new QLabel(this)), take_(new QPushButton(this)) {
    setObjectName(QStringLiteral("LibFitNote"));
    take_->setObjectName(QStringLiteral("LibFitTake"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_, 1);
    layout->addWidget(take_);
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
    measuring_.Start(
        [list, cell](const std::atomic<bool> &cancel) {
            return LibListFit::Measure(list, cell, 0, &cancel);
        },
        [this](LibListFit fit) {
            fit_ = std::move(fit);
            Show();
        });
    Show();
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
    if (clipped == 0) {
        text_->setText(id("IDS_31").arg(cellWidth_).arg(cellHeight_));
        return;
    }
    const LibLineTexts glyphs{id("IDS_34"), id("IDS_35")};
    text_->setText(id("IDS_32")
                       .arg(cellWidth_)
                       .arg(cellHeight_)
                       .arg(LibGlyphCount(clipped, glyphs))
                       .arg(holding.width)
                       .arg(holding.height));
    take_->setText(id("IDS_33").arg(holding.width).arg(holding.height));
    take_->setVisible(fit_->ClippedBy(holding.width, holding.height) < clipped);
}
