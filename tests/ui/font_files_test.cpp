// "Add font file..." in the font chooser: an outline font file and bitmap fonts (PSF,
// BDF) that are not installed, listed with the installed families, drawn by the
// character input and the library run, remembered in the settings, and dropped with a
// message when the file is gone.
#include "ui_fixture.h"

#include "font_chooser.h"
#include "font_lib_dialog.h"
#include "font_lib_state.h"
#include "fontsource/bitmap_font.h"
#include "support/file_bytes.h"
#include "up_down.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

const char kConsoleFont[] = "/usr/share/consolefonts/CyrAsia-Terminus16.psf.gz";
const char kOutlineFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// A 5 x 8 BDF font of "A" alone.
const char kTinyBdf[] = "STARTFONT 2.1\n"
                        "FONT -Test-Tiny-Medium-R-Normal--8-80-75-75-C-40-ISO10646-1\n"
                        "SIZE 8 75 75\nFONTBOUNDINGBOX 4 8 0 -1\n"
                        "STARTPROPERTIES 3\nFAMILY_NAME \"Tiny\"\nFONT_ASCENT 7\n"
                        "FONT_DESCENT 1\nENDPROPERTIES\nCHARS 1\n"
                        "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 5 0\nBBX 3 5 1 0\n"
                        "BITMAP\n40\nA0\nE0\nA0\nA0\nENDCHAR\nENDFONT\n";

QString CopyInto(const QTemporaryDir &dir, const QString &from) {
    const QString to = dir.filePath(QFileInfo(from).fileName());
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
    return to;
}

// Opens the chooser, adds `path` through "Add font file..." and its file dialog, and
// applies the family it chose with OK. Returns the families the chooser listed.
QStringList AddThroughTheChooser(UiFixture &ui, const QString &path, bool *sizeFixed = nullptr) {
    QStringList families;
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<FontChooser *>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        QTimer::singleShot(0, [&path] {
            auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(files);
            files->selectFile(path);
            static_cast<QDialog *>(files)->accept(); // QFileDialog::accept checks the name
        });
        chooser->findChild<QPushButton *>(QStringLiteral("FontAddFileButton"))->click();
        auto *family = chooser->findChild<QComboBox *>();
        for (int i = 0; i < family->count(); ++i)
            families << family->itemText(i);
        if (sizeFixed)
            *sizeFixed = !chooser->findChild<QSpinBox *>()->isEnabled();
        AnswerNextMessageBox(nullptr);
        chooser->accept();
    });
    ui.form().TBIte15Click(ui.probe().TBIte15);
    return families;
}

// The glyph as art, placed in a cell of the font's advance by ascent + descent.
QStringList GlyphArt(const BitmapFont &font, char32_t code) {
    const InkGlyph *glyph = font.Find(code);
    const int width = glyph->xAdvance, height = font.info.ascent + font.info.descent;
    QStringList rows(height, QString(width, u'.'));
    for (int y = 0; y < glyph->height; ++y)
        for (int x = 0; x < glyph->width; ++x)
            if (glyph->Ink(x, y))
                rows[font.info.ascent + glyph->yOffset + y][glyph->xOffset + x] = u'#';
    return rows;
}

} // namespace

class FontFilesTest : public QObject {
    Q_OBJECT
  private slots:
    void bitmapFontsDrawPixelForPixel_data();
    void bitmapFontsDrawPixelForPixel();
    void outlineFileDrawsAsTheInstalledFont();
    void libraryRunTakesTheBitmapGlyphs();
    void filesAreRememberedAndAVanishedOneDropped();
};

void FontFilesTest::bitmapFontsDrawPixelForPixel_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("PSF console font") << QString::fromLatin1(kConsoleFont);
    QTest::newRow("BDF") << QString();
}

void FontFilesTest::bitmapFontsDrawPixelForPixel() {
    QFETCH(QString, source);
    UiFixture ui;
    QString path;
    if (source.isEmpty()) {
        path = ui.folder.filePath(QStringLiteral("tiny.bdf"));
        QVERIFY(WriteFileBytes(path, kTinyBdf));
    } else {
        path = CopyInto(ui.folder, source);
    }
    const BitmapFont font = ReadBitmapFontFile(path);
    bool sizeFixed = false;
    const QStringList families = AddThroughTheChooser(ui, path, &sizeFixed);
    const QString family =
        QStringLiteral("%1 (%2)").arg(font.info.family, QFileInfo(path).fileName());
    QVERIFY2(families.contains(family), qPrintable(families.join(u',')));
    QVERIFY(families.contains(QStringLiteral("DejaVu Sans"))); // with the installed ones
    QVERIFY(sizeFixed);
    QCOMPARE(ui.probe().RenderFont.family(), family);
    QCOMPARE(ui.probe().RenderFont.pixelSize(), font.info.pixelSize);
    const QString status = ui.probe().StatusPanel[0]->text();
    QVERIFY2(status.startsWith(family.left(10)) &&
                 !status.contains(QStringLiteral("not installed")),
             qPrintable(status));
    ui.probe().ComboBox1->setEditText(QStringLiteral("A"));
    QCOMPARE(Art(ui.picture()), GlyphArt(font, U'A'));
}

void FontFilesTest::outlineFileDrawsAsTheInstalledFont() {
    UiFixture ui;
    ui.probe().ComboBox1->setEditText(QStringLiteral("Ag"));
    ui.probe().RenderFont = QFont(QStringLiteral("DejaVu Sans Mono"), 11);
    ui.form().FontDialog1Apply(nullptr);
    const QImage installed = ui.picture().Image().copy();
    ui.probe().RenderFont = QFont(QStringLiteral("DejaVu Sans"), 11);
    ui.form().FontDialog1Apply(nullptr);
    QVERIFY(ui.picture().Image() != installed);
    const QStringList families =
        AddThroughTheChooser(ui, CopyInto(ui.folder, QString::fromLatin1(kOutlineFont)));
    QCOMPARE(ui.probe().RenderFont.family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(ui.picture().Image(), installed);
}

// A BIN library of the bitmap font: each record the glyph's rows, pixel for pixel.
void FontFilesTest::libraryRunTakesTheBitmapGlyphs() {
    UiFixture ui;
    const QString path = CopyInto(ui.folder, QString::fromLatin1(kConsoleFont));
    const BitmapFont font = ReadBitmapFontFile(path);
    AddThroughTheChooser(ui, path);
    const QString bin = ui.folder.filePath(QStringLiteral("Font.dat"));
    ui.form().FontLib().BinFile = bin;
    ui.probe().RichEdit1->setPlainText(QStringLiteral("AB"));
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TAutoFontSetup *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->FormatButtons->button(int(LibFormat::Bin))->click();
        dialog->UpDown1->SetPosition(8);
        dialog->UpDown2->SetPosition(16);
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(ui.probe().Button5, Qt::LeftButton);
    const QByteArray records = FileBytes(bin);
    QCOMPARE(records.size(), 2 * 16);
    for (const char32_t code : {U'A', U'B'}) {
        const InkGlyph *glyph = font.Find(code);
        QCOMPARE(records.mid(code == U'A' ? 0 : 16, 16),
                 QByteArray(reinterpret_cast<const char *>(glyph->rows.data()), 16));
    }
}

void FontFilesTest::filesAreRememberedAndAVanishedOneDropped() {
    QTemporaryDir fonts;
    const QString psf = CopyInto(fonts, QString::fromLatin1(kConsoleFont));
    QByteArray saved;
    {
        UiFixture ui;
        AddThroughTheChooser(ui, psf);
        ui.probe().ExitItem->trigger();
        saved = FileBytes(ui.settingsPath);
    }
    QVERIFY2(saved.contains("[FontFiles]"), saved.constData());
    QVERIFY2(saved.contains(QStringLiteral("File1=%1").arg(psf).toUtf8()), saved.constData());
    const QString family = QStringLiteral("CyrAsia-Terminus16 (CyrAsia-Terminus16.psf.gz)");
    {
        UiFixture again(saved);
        QCOMPARE(again.probe().RenderFont.family(), family);
        QCOMPARE(again.probe().FontDialog1->FontFiles(), QStringList{psf});
        QVERIFY(!again.form().findChild<QMessageBox *>(QStringLiteral("DroppedFontFilesBox")));
    }
    QVERIFY(QFile::remove(psf));
    UiFixture gone(saved);
    auto *box = gone.form().findChild<QMessageBox *>(QStringLiteral("DroppedFontFilesBox"));
    QVERIFY(box);
    QVERIFY2(box->text().contains(psf), qPrintable(box->text()));
    QVERIFY(gone.probe().FontDialog1->FontFiles().isEmpty());
    box->accept();
    gone.probe().ComboBox1->setEditText(QStringLiteral("A")); // drawn by a stand-in, no crash
    QVERIFY(gone.picture().Width() > 0);
    gone.probe().ExitItem->trigger();
    QVERIFY(!FileBytes(gone.settingsPath).contains("File1="));
}

QTEST_MAIN(FontFilesTest)
#include "font_files_test.moc"
