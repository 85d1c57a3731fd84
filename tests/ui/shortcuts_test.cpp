// The window's shortcuts: no two commands share one, and each reaches its command.
#include "ui_fixture.h"

#include "elided_label.h"
#include "font_lib_dialog.h"
#include "font_lib_state.h"
#include "kerno_application.h"
#include "option_dialog.h"
#include "paint_box.h"
#include "texts/web_address.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include <map>

class ShortcutsTest : public QObject {
    Q_OBJECT
  private slots:
    void shortcutsDoNotClash();
    void shortcutsReachTheirCommands();
};

void ShortcutsTest::shortcutsDoNotClash() {
    // Every QAction under the form is collected, and each of its key texts is mapped to the
    // action's object name. A second action on the same key fails with both names.
    UiFixture ui;
    // Window-wide: the actions' keys; the canvas's own keys act only where it has the focus.
    std::map<QString, QString> owners;
    for (QAction *action : ui.form().findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            const QString text = key.toString();
            QVERIFY2(!owners.count(text),
                     qPrintable(text + QStringLiteral(": ") + owners[text] +
                                QStringLiteral(" and ") + action->objectName()));
            owners[text] = action->objectName();
        }
    }
    // Each key in this list must belong to some action.
    for (const char *key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "F3", "F4", "F5", "F1", "Ctrl+Q",
                            "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Ctrl+E", "Ctrl+0"})
        QVERIFY2(owners.count(QString::fromLatin1(key)), key);
    // Each QShortcut must act only where its widget or a child has the focus, and must use a key
    // that no action holds. It can then never take a key from the window-wide commands.
    for (QShortcut *shortcut : ui.form().findChildren<QShortcut *>()) {
        QCOMPARE(shortcut->context(), Qt::WidgetWithChildrenShortcut);
        QVERIFY(!owners.count(shortcut->key().toString()));
    }
}

void ShortcutsTest::shortcutsReachTheirCommands() {
    UiFixture ui;
    ui.SetPicture(4, 2, {{0, 0}});
    // The undo stack and clipboard are emptied, so the first Ctrl+Z can only undo the paste and
    // the clipboard holds only what the test puts there.
    ui.form().UndoStack().clear();
    QApplication::clipboard()->clear();
    // Ctrl+C with the canvas focused copies the picture.
    ui.probe().PBox->setFocus();
    QTest::keyClick(ui.probe().PBox, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(4, 2));
    // Ctrl+V pastes a picture, Ctrl+Z takes it back, Ctrl+Shift+Z brings it again.
    QImage other(3, 3, QImage::Format_RGB32);
    other.fill(Qt::black);
    QApplication::clipboard()->setImage(other);
    QTest::keyClick(ui.probe().PBox, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ui.picture().Width(), 3);
    QTest::keyClick(ui.probe().PBox, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ui.picture().Width(), 4);
    QTest::keyClick(ui.probe().PBox, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ui.picture().Width(), 3);
    // Undoing and then pressing Ctrl+Y brings the 3-pixel-wide paste back, so Ctrl+Y redoes as
    // Ctrl+Shift+Z does.
    QTest::keyClick(ui.probe().PBox, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(ui.probe().PBox, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ui.picture().Width(), 3);
    // In the output pane Ctrl+C stays the pane's own: the clipboard gets text.
    ui.probe().RichEdit2->setFocus();
    ui.probe().RichEdit2->selectAll();
    QTest::keyClick(ui.probe().RichEdit2, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->mimeData()->hasText());
    QVERIFY(!QApplication::clipboard()->mimeData()->hasImage());
}

QTEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
