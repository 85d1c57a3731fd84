// The library view of the window: the list as the run makes it with the fixes file's
// fixes in place, an entry opened on the canvas as one undo step, and the fix of that
// entry kept or dropped in the fixes file, which the font library run then applies.

#include "data_module.h"
#include "font_lib_dialog.h"
#include "font_lib_state.h"
#include "library_view.h"
#include "main_window.h"

#include "base/core_error.h"
#include "batch/char_list.h"
#include "batch/lib_format_choice.h"
#include "batch/lib_request.h"
#include "fixes/fixed_glyphs.h"
#include "fixes/fixes_file.h"
#include "picture/grey_picture.h"
#include "picture/work_picture.h"
#include "raster/grey_text.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

QString Text(const char *id) {
    return DM()->LanguageAll->GetText(QStringLiteral("TForm1"), QLatin1String(id));
}

// The fixes file as it is now: empty when none is chosen or the file is not made yet.
FixesFile ReadFixes(const QString &path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return ReadFixesFile(path);
}

// The code point of a list entry; 0 for half a character (a surrogate).
char32_t EntryCode(const QString &character) {
    return character.size() == 1 && !character.at(0).isSurrogate() ? character.at(0).unicode() : 0;
}

// How the window's run lays out and draws the glyphs its fixes replace. The view always
// shows cells, so a fix is planned into the cell even for a font file of ink boxes.
FixTarget LibraryFixTarget(bool fontFile, int depth, Hinting hinting) {
    FixTarget target;
    target.codeUnits = !fontFile;
    target.depth = depth;
    target.hinting = hinting;
    return target;
}

} // namespace

// The depth and hinting the window's run takes, as the dialog shows them.
int TForm1::LibraryDepth() const {
    return m_fontLib->Dialog->Depth();
}

Hinting TForm1::LibraryHinting() const {
    return LibHintingFor(LibraryDepth());
}

void TForm1::ShowLibraryView() {
    if (!m_libraryView) {
        m_libraryView = new LibraryView(this);
        connect(m_libraryView, &LibraryView::EntryOpened, this, &TForm1::OpenLibraryEntry);
        connect(m_libraryView, &LibraryView::KeepFixClicked, this, &TForm1::KeepLibraryFix);
        connect(m_libraryView, &LibraryView::DropFixClicked, this, &TForm1::DropLibraryFix);
        connect(m_libraryView, &LibraryView::ChooseFixesFileClicked, this, [this] {
            const QString path = QFileDialog::getSaveFileName(
                m_libraryView, QString(), m_fontLib->FixesFile, QString(), nullptr,
                QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
            if (path.isEmpty())
                return;
            m_fontLib->FixesFile = path;
            ShowLibraryView();
        });
    }
    m_libraryView->ApplyTexts(Text("IDS_300"), Text("IDS_301"), Text("IDS_302"), Text("IDS_303"),
                              Text("IDS_304"));
    TAutoFontSetup &dialog = *m_fontLib->Dialog;
    m_libraryCell = {ReadRenderSettings(), dialog.Align(), dialog.CellWidth(), dialog.CellHeight()};
    m_libraryCell.bpp = LibraryDepth();
    m_libraryCell.hinting = LibraryHinting();
    std::optional<FixReport> report;
    try {
        const FixesFile fixes = ReadFixes(m_fontLib->FixesFile);
        if (!fixes.fixes.empty()) {
            FixPlan plan = PlanFixes(fixes, m_fontLib->ListText(), m_libraryCell,
                                     LibraryFixTarget(IsFontFileFormat(dialog.Format()),
                                                      m_libraryCell.bpp, m_libraryCell.hinting));
            m_libraryCell.fixes = plan.glyphs;
            report = std::move(plan.report);
        }
    } catch (const CoreError &e) {
        QMessageBox::warning(this, m_texts.reportError, QString::fromStdString(e.what()));
    }
    m_libraryView->ShowList(m_fontLib->ListText(), m_libraryCell, m_fontLib->FixesFile, report);
    m_libraryView->show();
    m_libraryView->raise();
}

// The entry as the rasteriser lays it out (the pen and baseline where a fix is made
// against them), cut to the cell, with its fix in place when it has one.
void TForm1::OpenLibraryEntry(int entry) {
    if (!WorkBmp)
        return;
    const WorkPicture before = *WorkBmp;
    const QString character = CharListEntry(m_fontLib->ListText(), entry);
    LibCellSettings cell = m_libraryCell;
    cell.align = LibAlign::NoChange;
    cell.fixes = nullptr;
    if (cell.bpp > 1) {
        RenderGreyText(character, cell.render, cell.hinting, cell.bpp, *WorkBmp);
        CutToLibCell(cell, *WorkBmp);
    } else {
        RenderUnalignedCell(character, cell, *WorkBmp);
    }
    try {
        ApplyFixToRendering(
            ReadFixes(m_fontLib->FixesFile), character, cell.render,
            LibraryFixTarget(IsFontFileFormat(m_fontLib->Dialog->Format()), cell.bpp, cell.hinting),
            *WorkBmp);
    } catch (const CoreError &e) {
        QMessageBox::warning(this, m_texts.reportError, QString::fromStdString(e.what()));
    }
    Output.NewSource = true;
    Output.SourceName = character;
    m_sourceFromInput = false;
    PBoxPaint();
    RecordPictureChange(before);
}

void TForm1::KeepLibraryFix(int entry) {
    const char32_t code = EntryCode(CharListEntry(m_fontLib->ListText(), entry));
    if (!WorkBmp || code == 0 || m_fontLib->FixesFile.isEmpty())
        return;
    try {
        FixesFile fixes = ReadFixes(m_fontLib->FixesFile);
        fixes.Put(FixFromPicture(code, *WorkBmp, m_libraryCell.render, m_libraryCell.hinting));
        WriteFixesFile(m_fontLib->FixesFile, fixes);
    } catch (const CoreError &e) {
        QMessageBox::warning(this, m_texts.reportError, QString::fromStdString(e.what()));
        return;
    }
    ShowLibraryView();
}

void TForm1::DropLibraryFix(int entry) {
    const char32_t code = EntryCode(CharListEntry(m_fontLib->ListText(), entry));
    if (code == 0 || m_fontLib->FixesFile.isEmpty())
        return;
    try {
        FixesFile fixes = ReadFixes(m_fontLib->FixesFile);
        if (fixes.Remove(code))
            WriteFixesFile(m_fontLib->FixesFile, fixes);
    } catch (const CoreError &e) {
        QMessageBox::warning(this, m_texts.reportError, QString::fromStdString(e.what()));
        return;
    }
    ShowLibraryView();
}
