#include "output/output_texts.h"

#include "texts/language_all.h"

OutputTexts::OutputTexts(const LanguageAll &texts) {
    const QString main = QStringLiteral("TForm1");
    auto ids = [&](const char *id) { return texts.GetText(main, QLatin1String(id)); };
    OutputTexts &t = *this;
    t.widthBytesC = ids("IDS_0");
    t.widthBytesAsm = ids("IDS_3");
    t.sizeRecordC = ids("IDS_4");
    t.sizeRecordAsm = ids("IDS_5");
    t.paletteC = ids("IDS_9");
    t.paletteAsm = ids("IDS_10");
    t.byteUnit = ids("IDS_66");
    t.compressed = ids("IDS_67");
    t.sourceNote = ids("IDS_70");
    t.sizeNote = ids("IDS_71");
    t.warningNote = ids("IDS_72");
    t.formatNote = ids("IDS_75");
    t.dateNote = ids("IDS_76");
    t.formatNames = texts.Items(QStringLiteral("TOption2"), QStringLiteral("FormatList.Items"));
}
