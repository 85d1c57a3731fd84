// Undo and redo over the working picture: every change is a step holding the
// picture before and after it. Pictures share their pixels until changed, so
// a step costs what the change touched, and the stack keeps a bounded number.
#include "main_window.h"

#include "picture/work_picture.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <functional>

namespace {

bool SamePicture(const WorkPicture &a, const WorkPicture &b) {
    return a.Form() == b.Form() && a.Image() == b.Image();
}

class PictureStep : public QUndoCommand {
  public:
    PictureStep(WorkPicture before, WorkPicture after, int mergeId,
                std::function<void(const WorkPicture &)> restore)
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
    WorkPicture m_before, m_after;
    int m_mergeId;
    std::function<void(const WorkPicture &)> m_restore;
    bool m_done = false;
};

} // namespace

void TForm1::RecordPictureChange(const WorkPicture &before, int mergeId) {
    if (!WorkBmp || SamePicture(before, *WorkBmp))
        return;
    m_undo->push(new PictureStep(before, *WorkBmp, mergeId,
                                 [this](const WorkPicture &picture) { RestorePicture(picture); }));
}

void TForm1::RestorePicture(const WorkPicture &picture) {
    if (!WorkBmp)
        return;
    *WorkBmp = picture;
    PBoxPaint();
}
