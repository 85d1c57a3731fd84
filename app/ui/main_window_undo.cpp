// Undo and redo over the working picture and what the next document is made
// from: every change is a step holding both as they were before and after it.
// Pictures share their pixels until changed, so a step costs what the change
// touched, and the stack keeps a bounded number.
#include "main_window.h"

#include "picture/work_picture.h"
#include "up_down.h"

#include <QComboBox>
#include <QLineEdit>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>

namespace {

bool SamePicture(const WorkPicture &a, const WorkPicture &b) {
    return a.Form() == b.Form() && a.Image() == b.Image();
}

struct StepState {
    WorkPicture picture;
    PictureSource source;
};

class PictureStep : public QUndoCommand {
  public:
    PictureStep(StepState before, StepState after, int mergeId,
                std::function<void(const StepState &)> restore)
        : m_before(std::move(before)), m_after(std::move(after)), m_mergeId(mergeId),
          m_restore(std::move(restore)) {}

    int id() const override { return m_mergeId; }

    bool mergeWith(const QUndoCommand *other) override {
        m_after = static_cast<const PictureStep *>(other)->m_after;
        return true;
    }

    void undo() override { m_restore(m_before); }

    void redo() override {
        // The change itself has been made before the step was pushed.
        if (m_done)
            m_restore(m_after);
        m_done = true;
    }

  private:
    StepState m_before, m_after;
    int m_mergeId;
    std::function<void(const StepState &)> m_restore;
    bool m_done = false;
};

} // namespace

bool PictureSource::operator==(const PictureSource &other) const {
    return name == other.name && inputText == other.inputText && fromInput == other.fromInput &&
           width == other.width && height == other.height;
}

PictureSource TForm1::CurrentSource() {
    return {Output.SourceName, ComboBox1->currentText(), m_sourceFromInput,
            AutoFontWidth->Position(), AutoFontHeight->Position()};
}

void TForm1::RecordPictureChange(const WorkPicture &before, int mergeId) {
    if (!WorkBmp || m_undoPaused > 0)
        return;
    // The source as the last step (or the start) left it is what this change began from.
    const PictureSource now = CurrentSource();
    if (SamePicture(before, *WorkBmp) && now == m_recordedSource)
        return;
    m_undo->push(new PictureStep(
        {before, m_recordedSource}, {*WorkBmp, now}, mergeId,
        [this](const StepState &state) { RestorePicture(state.picture, state.source); }));
    m_recordedSource = now;
}

void TForm1::ForgetUndoSteps() {
    m_undo->clear();
    m_recordedSource = CurrentSource();
}

void TForm1::RestorePicture(const WorkPicture &picture, const PictureSource &source) {
    if (!WorkBmp)
        return;
    *WorkBmp = picture;
    Output.SourceName = source.name;
    m_sourceFromInput = source.fromInput;
    {
        // Put back as they were: neither renders nor resizes the picture again.
        const QSignalBlocker blockInput(ComboBox1);
        const QSignalBlocker blockWidth(Edit6);
        const QSignalBlocker blockHeight(Edit7);
        ComboBox1->setEditText(source.inputText);
        AutoFontWidth->SetPosition(source.width);
        AutoFontHeight->SetPosition(source.height);
    }
    m_recordedSource = source;
    PBoxPaint();
}
