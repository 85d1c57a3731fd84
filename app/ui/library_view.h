#pragma once
// The library view: every entry of the character set list as the library run will
// make its cell, in a grid that draws only the cells on screen (GB2312's 8,178 scroll
// as smoothly as ten), with the fixed glyphs marked and shown as fixed, and the fixes
// that no longer match the font marked apart. Above 1 bit the cells show their levels.
// A click opens an entry on the canvas; "Keep as fix" and "Drop fix" act on the entry
// opened last.

#include "batch/lib_cell.h"
#include "fixes/fixed_glyphs.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class LibraryGlyphModel;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class WorkPicture;

class LibraryView : public QDialog {
    Q_OBJECT
  public:
    explicit LibraryView(QWidget *parent);
    ~LibraryView() override;

    /// Shows `list` as cells of `cell` (its planned fixes in place and marked; levels at
    /// cell.bpp above 1), the fixes file's path beside the buttons. `report`, the plan's:
    /// stale and unapplied fixes marked, its line under the grid.
    void ShowList(const QString &list, const LibCellSettings &cell, const QString &fixesFile,
                  const std::optional<FixReport> &report = std::nullopt);
    /// The role of a cell's note: why its fix is stale or not applied (empty: none).
    static constexpr int kFixNoteRole = Qt::UserRole + 1;
    /// The entry opened last (counted from 1), 0 before the first click.
    int OpenedEntry() const { return opened_; }
    /// The texts of the active language.
    void ApplyTexts(const QString &title, const QString &keep, const QString &drop,
                    const QString &noFixesFile, const QString &chooseFile);

    QListView *Grid() const { return grid_; }
    QPushButton *KeepButton() const { return keep_; }
    QPushButton *DropButton() const { return drop_; }

  signals:
    /// An entry was clicked: the window opens it on the canvas.
    void EntryOpened(int entry);
    void KeepFixClicked(int entry);
    void DropFixClicked(int entry);
    /// "Fixes file…" was clicked.
    void ChooseFixesFileClicked();

  private:
    void Open(const QModelIndex &index);
    void ShowFixesFile();

    std::unique_ptr<LibraryGlyphModel> model_;
    QListView *grid_ = nullptr;
    QLabel *file_ = nullptr;
    QLabel *report_ = nullptr;
    QPushButton *keep_ = nullptr;
    QPushButton *drop_ = nullptr;
    QPushButton *choose_ = nullptr;
    QString fixesFile_;
    QString noFixesFile_ = QStringLiteral("No fixes file chosen");
    int opened_ = 0;
};
