// The options dialog through its real widgets: OK writes every option in
// place, Cancel keeps them (except sizes applied at once), the lists follow
// the language, the explanation picture follows the format, and the export
// file browser changes the extension by the chosen filter.
#include "artwork/artwork.h"
#include "option_dialog.h"
#include "settings/settings.h"
#include "texts/language_all.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `whileOpen` on the modal dialog as soon as it is shown.
void WhileModal(std::function<void(QWidget *)> whileOpen) {
    // singleShot(0) queues the lambda, and it runs only once the dialog's modal loop turns the
    // event loop. WhileModal must therefore be called before Execute or BrowseButtonClick.
    // whileOpen is captured by value because the call that passed it has returned by then.
    QTimer::singleShot(0, [whileOpen] {
        QWidget *modal = QApplication::activeModalWidget();
        // A failing QVERIFY here returns only from the lambda. The failure is still recorded for
        // the running test.
        QVERIFY(modal);
        whileOpen(modal);
    });
}

// Clicks a check box or radio button where a user does: on its box or its text.
// Such a button takes clicks only there, while its layout may stretch it far
// wider, so the middle of the widget can be empty space.
void ClickBox(QAbstractButton *button) {
    // The option is filled the way the button paints itself. The style's click rectangle depends
    // on the text, the icon and the icon size.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Radio buttons and check boxes have different click rectangles in the style, so the kind of
    // button picks the sub-element.
    const QStyle::SubElement clickArea = qobject_cast<QRadioButton *>(button)
                                             ? QStyle::SE_RadioButtonClickRect
                                             : QStyle::SE_CheckBoxClickRect;
    const QRect area = button->style()->subElementRect(clickArea, &option, button);
    // An empty rectangle would put the click at a point the button ignores. The check makes such a
    // case fail here rather than later as a wrong option.
    QVERIFY(!area.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton, {}, area.center());
}

QImage Rgb(const QImage &image) {
    // Both sides are brought to one pixel format. A picture read back from a label's pixmap and
    // the stored artwork are then compared pixel by pixel.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each test builds its own TOption2 over a LanguageAll and a Settings. Most tests drive it through
// a modal Execute; some call Fill and Confirm directly without showing it.
class OptionDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void okWritesEveryOption();
    void cancelKeepsOptionsButNotImmediateSizes();
    void largePictureKeepsUntouchedSides_data();
    void largePictureKeepsUntouchedSides();
    void listsFollowTheLanguage();
    void pictureFollowsTheFormat_data();
    void pictureFollowsTheFormat();
    void browseReplacesTheExtension_data();
    void browseReplacesTheExtension();
    void exportPathForFilter_data();
    void exportPathForFilter();
    void okKeepsCompressionAsTheBoxShows_data();
    void okKeepsCompressionAsTheBoxShows();
};

// Every control is changed through its widget while the dialog is modal, and then OK is clicked.
// The test checks each field of settings and the single resize that OK sends.
void OptionDialogTest::okWritesEveryOption() {
    LanguageAll languages;
    TOption2 dialog(&languages);
    QSignalSpy resizes(&dialog, &TOption2::PictureResize);
    Settings settings;
    settings.KernoCompress = true; // the box shows it, and clearing the box clears it
    WhileModal([&](QWidget *) {
        // The buttons in NotesButtons carry ids that are stored as they are, so button 2 gives
        // Comment 2.
        ClickBox(dialog.NotesButtons->button(2));
        // The click turns AutoName off, which the check after Execute expects.
        ClickBox(dialog.AutoNameCheck);
        // Selecting all first makes the typed text replace the old array name instead of adding to
        // it.
        dialog.ArrayNameEdit->selectAll();
        QTest::keyClicks(dialog.ArrayNameEdit, "const char Glyph7x9"); // taken as typed
        dialog.FormatList->setCurrentIndex(3);
        ClickBox(dialog.TxtFormatButtons->button(1));
        dialog.ExportFileEdit->setText(QStringLiteral("/tmp/font.C"));
        dialog.WidthEdit->setValue(20);
        dialog.HeightEdit->setValue(12);
        ClickBox(dialog.CheckWidthBox);
        QVERIFY(dialog.CompressCheck->isChecked());
        ClickBox(dialog.CompressCheck);
        QCOMPARE(resizes.count(), 0); // not immediate: nothing resized before OK
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    });
    // Execute returns true for OK. The size fills the width and height fields, and the point
    // places the dialog. The dialog lands 100 pixels to the right and 100 down, so (30, 40) gives
    // (130, 140).
    QVERIFY(dialog.Execute(settings, QSize(16, 16), QPoint(30, 40)));

    QCOMPARE(dialog.pos(), QPoint(130, 140));
    QCOMPARE(settings.Comment, 2);
    QCOMPARE(settings.AutoName, false);
    QCOMPARE(settings.NameOfKerno, QStringLiteral("const char Glyph7x9"));
    QCOMPARE(settings.KernoFormat, 3);
    QCOMPARE(settings.TxtFormat, 1);
    QCOMPARE(settings.KernoCompress, false);
    QCOMPARE(settings.FontFileName, QStringLiteral("/tmp/font.C"));
    QCOMPARE(settings.CheckWidth, false);
    QCOMPARE(resizes.count(), 1);
    // OK sends one resize with the typed 20 x 12. Before OK there was none, because immediate mode
    // stayed off.
    QCOMPARE(resizes.at(0), (QList<QVariant>{20, 12}));
}

void OptionDialogTest::cancelKeepsOptionsButNotImmediateSizes() {
    LanguageAll languages;
    TOption2 dialog(&languages);
    QSignalSpy resizes(&dialog, &TOption2::PictureResize);
    Settings settings;
    settings.KernoCompress = true;
    // Format 5 and compression on are chosen so that a Cancel that wrote anything would show in
    // the comparisons with before.
    settings.KernoFormat = 5;
    const Settings before = settings;
    // ShowPage picks the page the dialog opens on. The second opening below shows that the page
    // also persists over a Cancel.
    dialog.ShowPage(TOption2::GraphicsPageIndex);
    WhileModal([&](QWidget *) {
        ClickBox(dialog.NotesButtons->button(0));
        dialog.FormatList->setCurrentIndex(1);
        dialog.WidthEdit->setValue(30);
        QCOMPARE(resizes.count(), 0);
        // Ticking immediate mode sends the current fields at once: width 30 and the height 8 from
        // QSize(8, 8). From then on each change of a field sends another resize.
        ClickBox(dialog.ImmediateCheck); // applies 30 x 8 at once
        dialog.HeightEdit->setValue(9);  // and 30 x 9
        QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
    });
    // Execute returns false for Cancel. The settings are left alone even though the two immediate
    // resizes have already gone out.
    QVERIFY(!dialog.Execute(settings, QSize(8, 8), QPoint()));

    QCOMPARE(settings.Comment, before.Comment);
    QCOMPARE(settings.KernoFormat, before.KernoFormat);
    QCOMPARE(settings.KernoCompress, true);
    QCOMPARE(resizes.count(), 2);
    QCOMPARE(resizes.at(0), (QList<QVariant>{30, 8}));
    QCOMPARE(resizes.at(1), (QList<QVariant>{30, 9}));

    // The next opening shows the last page again and refills the sizes
    // without resizing anything.
    WhileModal([&](QWidget *) {
        QCOMPARE(dialog.PageControl->currentIndex(), int(TOption2::GraphicsPageIndex));
        // The width field shows 31, taken from the size given to this Execute and not the 30 typed
        // before. Refilling the fields sends no resize, so the count stays at 2.
        QCOMPARE(dialog.WidthEdit->value(), 31);
        // Escape rejects the dialog just as the Cancel button does.
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    QVERIFY(!dialog.Execute(settings, QSize(31, 9), QPoint()));
    QCOMPARE(resizes.count(), 2);
}

// The fields hold 0..500: a wider or taller picture must not be cropped to
// 500 by an OK that did not touch that field, nor by an immediate change of
// the other field.
void OptionDialogTest::largePictureKeepsUntouchedSides_data() {
    // picture is the real size handed to Fill, and expected is the size the last resize must
    // carry. Width and height of -1 leave that field alone.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("newWidth"); // -1: untouched
    QTest::addColumn<int>("newHeight");
    QTest::addColumn<QSize>("expected");
    QTest::addRow("nothing touched") << QSize(640, 300) << -1 << -1 << QSize(640, 300);
    QTest::addRow("width typed") << QSize(640, 300) << 100 << -1 << QSize(100, 300);
    QTest::addRow("height typed") << QSize(640, 600) << -1 << 20 << QSize(640, 20);
    // A 640 x 600 picture fills both fields with 500. Setting the height to 500 changes nothing,
    // so the height counts as untouched and keeps 600, while the width becomes 499.
    QTest::addRow("500 typed") << QSize(640, 600) << 499 << 500 << QSize(499, 600);
}

void OptionDialogTest::largePictureKeepsUntouchedSides() {
    QFETCH(QSize, picture);
    QFETCH(int, newWidth);
    QFETCH(int, newHeight);
    QFETCH(QSize, expected);
    LanguageAll languages;
    TOption2 dialog(&languages);
    QSignalSpy resizes(&dialog, &TOption2::PictureResize);
    Settings settings;
    // Fill loads the fields without a modal loop. The next line shows a field is capped at 500
    // even when the picture is wider.
    dialog.Fill(settings, picture);
    QCOMPARE(dialog.WidthEdit->value(), std::min(picture.width(), 500));
    dialog.ImmediateCheck->setChecked(true);
    if (newWidth >= 0)
        dialog.WidthEdit->setValue(newWidth);
    if (newHeight >= 0)
        dialog.HeightEdit->setValue(newHeight);
    // Confirm is called directly, with no dialog shown.
    dialog.Confirm(settings);
    QVERIFY(!resizes.isEmpty());
    // Every resize, from immediate mode as well as from the confirmation, must carry the full
    // picture size for a side that was not touched, never the capped 500.
    for (const QList<QVariant> &resize : resizes) { // the immediate ones and OK's
        if (newWidth < 0)
            QCOMPARE(resize.at(0).toInt(), picture.width());
        if (newHeight < 0)
            QCOMPARE(resize.at(1).toInt(), picture.height());
    }
    QCOMPARE(resizes.last(), (QList<QVariant>{expected.width(), expected.height()}));
}

void OptionDialogTest::listsFollowTheLanguage() {
    LanguageAll languages;
    TOption2 dialog(&languages);
    Settings settings;
    // Format 6 is the last of the seven entries. After the list is refilled in another language,
    // the selection must still be on it.
    settings.KernoFormat = 6;
    dialog.Fill(settings, QSize(16, 16));
    dialog.ArrayNameEdit->setText(QStringLiteral("typed by the user 001"));

    QCOMPARE(dialog.FormatList->count(), 7);
    QCOMPARE(dialog.FormatList->itemText(0),
             QStringLiteral("Monochrome LCD Fonts ,Horizontal scan ,Big endian order"));
    QCOMPARE(dialog.PageControl->tabText(1), QStringLiteral("Font Format"));

    // Switching the active language on the same LanguageAll relabels the dialog at once: caption,
    // tabs, all seven format entries and the radio texts.
    languages.SetActiveLanguage(kChinese);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("参数设置"));
    QCOMPARE(dialog.PageControl->tabText(1), QStringLiteral("字模格式"));
    QCOMPARE(dialog.FormatList->count(), 7);
    QCOMPARE(dialog.FormatList->itemText(0),
             QStringLiteral("单色点阵液晶字模，横向取模，字节正序"));
    QCOMPARE(dialog.FormatList->itemText(6), QStringLiteral("GBA Mode4 256色位图"));
    QCOMPARE(dialog.NotesButtons->button(2)->text(),
             QStringLiteral("没有注释 （批量生成字模时可选）"));
    // What the user chose and typed survives the switch.
    QCOMPARE(dialog.FormatList->currentIndex(), 6);
    QCOMPARE(dialog.ArrayNameEdit->text(), QStringLiteral("typed by the user 001"));

    languages.SetActiveLanguage(kEnglish);
    QCOMPARE(dialog.TxtFormatButtons->button(1)->text(), QStringLiteral("ASM"));
    QCOMPARE(dialog.FormatList->currentIndex(), 6);
}

void OptionDialogTest::pictureFollowsTheFormat_data() {
    QTest::addColumn<int>("format");
    // One row for each of the seven formats, named INFO0 to INFO6.
    for (int format = 0; format <= 6; ++format)
        QTest::addRow("INFO%d", format) << format;
}

void OptionDialogTest::pictureFollowsTheFormat() {
    QFETCH(int, format);
    LanguageAll languages;
    TOption2 dialog(&languages);
    // ArtFormatPicture gives the reference image of a format. All of them are 360 by 110.
    const QImage expected = ArtFormatPicture(format);
    QCOMPARE(expected.size(), QSize(360, 110));

    // On showing: the picture of the format the settings hold.
    Settings settings;
    settings.KernoFormat = format;
    dialog.Fill(settings, QSize(16, 16));
    // The dialog is shown so that the picture is set on showing. It is hidden again so that the
    // next check sees only the change handler of the list.
    dialog.show();
    QCOMPARE(Rgb(dialog.FormatPicture->pixmap().toImage()), Rgb(expected));
    dialog.hide();

    // On a change of the list: the picture of the new choice.
    const int other = (format + 1) % 7;
    dialog.FormatList->setCurrentIndex(other);
    QCOMPARE(Rgb(dialog.FormatPicture->pixmap().toImage()), Rgb(ArtFormatPicture(other)));
}

void OptionDialogTest::browseReplacesTheExtension_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("expectedName");
    QTest::addRow("C source") << 0 << "font.C";
    QTest::addRow("H include file") << 1 << "font.H";
    // A cancelled browse leaves the starting name before.c in place.
    QTest::addRow("cancelled") << -1 << "before.c";
}

void OptionDialogTest::browseReplacesTheExtension() {
    QFETCH(int, filter);
    QFETCH(QString, expectedName);
    QTemporaryDir folder;
    LanguageAll languages;
    TOption2 dialog(&languages);
    dialog.ExportFileEdit->setText(folder.filePath(QStringLiteral("before.c")));
    WhileModal([&](QWidget *modal) {
        // BrowseButtonClick opens a QFileDialog as the modal widget. The cast fails, and the check
        // stops the row, if something else is modal.
        auto *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY(files);
        if (filter < 0) {
            files->reject();
            return;
        }
        // The filter is picked first and the file is then named font.txt. The .txt part is
        // replaced by the filter's extension, .C for filter 0 and .H for filter 1.
        files->selectNameFilter(files->nameFilters().at(filter));
        files->selectFile(folder.filePath(QStringLiteral("font.txt")));
        static_cast<QDialog *>(files)->accept(); // public in QDialog
    });
    // BrowseButtonClick stays inside the file dialog until the queued lambda accepts or rejects
    // it. The field is read only after that.
    dialog.BrowseButtonClick();
    QCOMPARE(dialog.ExportFileEdit->text(), folder.filePath(expectedName));
}

void OptionDialogTest::exportPathForFilter_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("expected");
    QTest::addRow("txt, second filter") << "/w/font.txt" << 1 << "/w/font.H";
    QTest::addRow("no extension") << "/w/font" << 0 << "/w/font.C";
    QTest::addRow("dot in a folder only") << "/w/v1.2/font" << 1 << "/w/v1.2/font.H";
    QTest::addRow("two dots: the last counts") << "/w/a.b.c" << 0 << "/w/a.b.C";
    QTest::addRow("unknown filter keeps it") << "/w/font.txt" << -1 << "/w/font.txt";
}

// ExportPathForFilter replaces only what follows the last dot of the file name. /w/a.b.c with
// filter 0 gives /w/a.b.C. A dot in a folder name does not count, so /w/v1.2/font with filter 1
// gets .H appended. Filter -1 returns the path unchanged.
void OptionDialogTest::exportPathForFilter() {
    QFETCH(QString, chosen);
    QFETCH(int, filter);
    QFETCH(QString, expected);
    QCOMPARE(ExportPathForFilter(chosen, filter), expected);
}

void OptionDialogTest::okKeepsCompressionAsTheBoxShows_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("click");
    // kept is what settings must hold after OK: the stored value, flipped when the box is clicked.
    QTest::addColumn<bool>("kept");
    QTest::newRow("on, untouched") << true << false << true;
    QTest::newRow("off, untouched") << false << false << false;
    QTest::newRow("off, ticked") << false << true << true;
    QTest::newRow("on, cleared") << true << true << false;
}

void OptionDialogTest::okKeepsCompressionAsTheBoxShows() {
    QFETCH(bool, stored);
    QFETCH(bool, click);
    QFETCH(bool, kept);
    LanguageAll languages;
    TOption2 dialog(&languages);
    Settings settings;
    settings.KernoCompress = stored;
    WhileModal([&](QWidget *) {
        // On opening, the box shows the stored flag. OK then stores whatever the box shows at that
        // moment.
        QCOMPARE(dialog.CompressCheck->isChecked(), stored);
        if (click)
            ClickBox(dialog.CompressCheck);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    });
    QVERIFY(dialog.Execute(settings, QSize(8, 8), QPoint()));
    QCOMPARE(settings.KernoCompress, kept);
}

QTEST_MAIN(OptionDialogTest)
#include "option_dialog_test.moc"
