#include "batch/txt_library.h"

#include "output/export_file.h"
#include "output/source_text.h"

void WriteLibHeader(const QString &path, const QStringList &headerLines) {
    AppendLinesToFile(path, headerLines);
}

FontDocument AddLibEntry(const QString &character, const ConversionContext &context,
                         WorkPicture &picture, QStringList &libLines) {
    OutputState state = context.state;
    state.NewSource = true;
    state.SourceName = character;
    const ConversionContext entryContext{context.settings, state, context.texts, context.now,
                                         context.documentTexts};
    FontDocument document = OutputFont(entryContext, picture);
    libLines << CommentLine(character, context.settings.TxtFormat);
    libLines << document.lines;
    return document;
}
