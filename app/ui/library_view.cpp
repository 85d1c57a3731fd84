#include "library_view.h"

#include "batch/char_list.h"
#include "batch/glyph_run_render.h"
#include "batch/grey_cell.h"
#include "fixes/fixed_glyphs.h"
#include "picture/grey_picture.h"
#include "picture/work_picture.h"

#include <QAbstractListModel>
#include <QCache>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// Cells drawn at least this tall on screen, in whole multiples of their size.
constexpr int kShownCellHeight = 32;
// Cells kept drawn; a screen of them is a few hundred.
constexpr int kCachedCells = 4096;

QString CodeLabel(const QString &character) {
    const char32_t code = character.isEmpty() ? 0 : character.at(0).unicode();
    return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// The list's entries as cells, drawn when the grid first shows them and kept for a
// while: the run's own cell (MakeLibCell), then the fix in its place when there is one.
class LibraryGlyphModel : public QAbstractListModel {
  public:
    struct Cell {
        QPixmap pixmap;
        bool fixed = false;
        QString note; // why its fix is stale or not applied
    };

    void Reset(const QString &list, const LibCellSettings &cell,
               const std::optional<FixReport> &report) {
        beginResetModel();
        list_ = list;
        cell_ = cell;
        renderer_ = std::make_unique<GlyphRunRenderer>(cell.render);
        greyCells_.reset();
        if (cell.bpp > 1)
            greyCells_ = std::make_unique<GreyCellMaker>(cell);
        notes_.clear();
        if (report)
            for (const FixCheck &check : report->checks) {
                QStringList why = check.stale;
                if (!check.unfit.isEmpty())
                    why << QStringLiteral("not applied: ") + check.unfit;
                if (check.inList && !why.isEmpty())
                    notes_[check.code] =
                        QStringLiteral("stale fix: ") + why.join(QStringLiteral("; "));
            }
        cells_.clear();
        endResetModel();
    }

    int Zoom() const { return std::clamp(kShownCellHeight / std::max(1, cell_.cellHeight), 1, 8); }

    QSize CellSize() const { return QSize(cell_.cellWidth, cell_.cellHeight) * Zoom(); }

    // Every item's size, label included: the view's delegate would otherwise size the
    // label to the cell and cut the wider code labels short.
    void SetItemSize(QSize size) { itemSize_ = size; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : GetCharCount(list_);
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid())
            return {};
        const QString character = CharListEntry(list_, index.row() + 1);
        switch (role) {
        case Qt::DecorationRole:
            return CellAt(index.row()).pixmap;
        case Qt::DisplayRole:
            return CodeLabel(character);
        case Qt::ToolTipRole: {
            const Cell &cell = CellAt(index.row());
            QString tip =
                QStringLiteral("%1  %2 %3%4")
                    .arg(index.row() + 1)
                    .arg(CodeLabel(character), character.at(0).isPrint() ? character : QString(),
                         cell.fixed ? QStringLiteral("  (fixed)") : QString());
            if (!cell.note.isEmpty())
                tip += u'\n' + cell.note;
            return tip;
        }
        case Qt::SizeHintRole:
            return itemSize_;
        case Qt::UserRole:
            return CellAt(index.row()).fixed;
        case LibraryView::kFixNoteRole:
            return CellAt(index.row()).note;
        default:
            return {};
        }
    }

  private:
    const Cell &CellAt(int row) const {
        if (const Cell *cached = cells_.object(row))
            return *cached;
        auto cell = std::make_unique<Cell>();
        const QString character = CharListEntry(list_, row + 1);
        WorkPicture picture;
        picture.Resize(cell_.cellWidth, cell_.cellHeight);
        picture.ToMonochrome();
        CellShift shift;
        MakeLibCell(*renderer_, character, cell_, picture, &shift); // a fixed glyph's fixed cell
        if (greyCells_) {
            // The run's grey cell: the coverage moved as the 1-bit cell moved the glyph,
            // or the fix's levels.
            const std::vector<uint8_t> *fixed =
                cell_.fixes ? cell_.fixes->CellLevels(character, cell_) : nullptr;
            ImportLevels(picture, cell_.cellWidth, cell_.cellHeight, cell_.bpp,
                         fixed ? *fixed : greyCells_->Levels(character, shift));
        }
        const char32_t code = character.isEmpty() ? 0 : character.at(0).unicode();
        cell->fixed = cell_.fixes && code && cell_.fixes->InkOf(code);
        if (const auto note = notes_.find(code); code && note != notes_.end())
            cell->note = note->second;
        cell->pixmap = Enlarged(picture, cell->fixed, !cell->note.isEmpty());
        const Cell &kept = *cell;
        cells_.insert(row, cell.release());
        return kept;
    }

    // The cell enlarged with square pixels; a fixed cell framed in red, a stale or
    // unapplied fix in orange.
    QPixmap Enlarged(const WorkPicture &picture, bool fixed, bool noted) const {
        QPixmap pixmap(CellSize() + QSize(2, 2));
        pixmap.fill(noted   ? QColor(240, 140, 0)
                    : fixed ? QColor(200, 30, 30)
                            : QColor(210, 210, 210));
        QPainter painter(&pixmap);
        if (!picture.IsEmpty())
            painter.drawImage(QRect(QPoint(1, 1), CellSize()), picture.Image());
        return pixmap;
    }

    QString list_;
    LibCellSettings cell_;
    std::unique_ptr<GlyphRunRenderer> renderer_;
    std::unique_ptr<GreyCellMaker> greyCells_; // above 1 bit
    std::map<char32_t, QString> notes_;        // stale and unapplied fixes
    QSize itemSize_;
    mutable QCache<int, Cell> cells_{kCachedCells};
};

LibraryView::LibraryView(QWidget *parent)
    : QDialog(parent), model_(std::make_unique<LibraryGlyphModel>()) {
    setObjectName(QStringLiteral("LibraryView"));
    setModal(false);
    grid_ = new QListView(this);
    grid_->setObjectName(QStringLiteral("LibraryGrid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setUniformItemSizes(true); // only the cells on screen are ever asked for
    grid_->setLayoutMode(QListView::Batched);
    grid_->setBatchSize(512);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setModel(model_.get());
    connect(grid_, &QListView::clicked, this, &LibraryView::Open);
    connect(grid_, &QListView::activated, this, &LibraryView::Open);

    file_ = new QLabel(this);
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    keep_ = new QPushButton(QStringLiteral("Keep as fix"), this);
    drop_ = new QPushButton(QStringLiteral("Drop fix"), this);
    keep_->setObjectName(QStringLiteral("KeepFix"));
    drop_->setObjectName(QStringLiteral("DropFix"));
    keep_->setEnabled(false);
    drop_->setEnabled(false);
    connect(keep_, &QPushButton::clicked, this, [this] { emit KeepFixClicked(opened_); });
    connect(drop_, &QPushButton::clicked, this, [this] { emit DropFixClicked(opened_); });
    choose_ = new QPushButton(QStringLiteral("Fixes file..."), this);
    choose_->setObjectName(QStringLiteral("ChooseFixesFile"));
    connect(choose_, &QPushButton::clicked, this, &LibraryView::ChooseFixesFileClicked);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(choose_);
    buttons->addWidget(file_, 1);
    buttons->addWidget(keep_);
    buttons->addWidget(drop_);
    report_ = new QLabel(this);
    report_->setObjectName(QStringLiteral("FixesReport"));
    report_->setWordWrap(true);
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    report_->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(report_);
    layout->addLayout(buttons);
    resize(560, 480);
}

LibraryView::~LibraryView() = default;

void LibraryView::ShowList(const QString &list, const LibCellSettings &cell,
                           const QString &fixesFile, const std::optional<FixReport> &report) {
    model_->Reset(list, cell, report);
    report_->setText(report ? report->Line() : QString());
    report_->setVisible(report.has_value());
    const QSize shown = model_->CellSize() + QSize(2, 2);
    grid_->setIconSize(shown);
    // Wide enough for the longest code label, "U+10FFFF", whole.
    const QFontMetrics metrics(grid_->font());
    const int label = metrics.horizontalAdvance(QStringLiteral("U+10FFFF")) + 8;
    const QSize item(std::max(shown.width(), label), shown.height() + metrics.height() + 4);
    model_->SetItemSize(item);
    grid_->setGridSize(item + QSize(4, 4));
    fixesFile_ = fixesFile;
    opened_ = 0;
    keep_->setEnabled(false);
    drop_->setEnabled(false);
    ShowFixesFile();
}

void LibraryView::ApplyTexts(const QString &title, const QString &keep, const QString &drop,
                             const QString &noFixesFile, const QString &chooseFile) {
    setWindowTitle(title);
    choose_->setText(chooseFile);
    keep_->setText(keep);
    drop_->setText(drop);
    noFixesFile_ = noFixesFile;
    ShowFixesFile();
}

void LibraryView::Open(const QModelIndex &index) {
    if (!index.isValid())
        return;
    opened_ = index.row() + 1;
    keep_->setEnabled(!fixesFile_.isEmpty());
    drop_->setEnabled(!fixesFile_.isEmpty() && index.data(Qt::UserRole).toBool());
    emit EntryOpened(opened_);
}

void LibraryView::ShowFixesFile() {
    file_->setText(fixesFile_.isEmpty() ? noFixesFile_ : fixesFile_);
}
