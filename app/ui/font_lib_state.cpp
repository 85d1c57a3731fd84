#include "font_lib_state.h"

#include "batch/bin_library.h"
#include "batch/char_list.h"
#include "font_lib_dialog.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextDocument>

FontLibState::FontLibState(FontLibHost &host, QPlainTextEdit *list, QStatusBar *statusBar,
                           QWidget *window)
    : QObject(window), m_list(list) {
    setObjectName(QStringLiteral("FontLibState"));
    BinFile = DefaultFontDatPath();
    Dialog = new TAutoFontSetup(host, window);
    Gauge = new QProgressBar(statusBar);
    Gauge->setObjectName(QStringLiteral("LibGauge"));
    Gauge->setTextVisible(false);
    Gauge->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; background: "
                                        "white; } QProgressBar::chunk { background: navy; }"));
    Gauge->hide();
    connect(list, &QPlainTextEdit::textChanged, this, [this] { m_listStale = true; });
}

QString &FontLibState::FontFilePath(LibFormat format) {
    switch (format) {
    case LibFormat::GfxFont:
        return GfxFontFile;
    case LibFormat::LvglC:
        return LvglFile;
    case LibFormat::LvglBin:
        return LvglBinFile;
    case LibFormat::U8g2:
        return U8g2File;
    case LibFormat::Vlw:
        return VlwFile;
    case LibFormat::ThingPulse:
        return ThingPulseFile;
    case LibFormat::Bdf:
    case LibFormat::Txt: // no font file
    case LibFormat::Bin:
        break;
    }
    return BdfFontFile;
}

const QString &FontLibState::ListText() {
    if (m_listStale) {
        m_listText = CharListText(*m_list);
        m_listStale = false;
    }
    return m_listText;
}

QString CharListText(const QPlainTextEdit &list) {
    QString text = list.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return NormalizeLineBreaks(text);
}
