#include "batch/lib_format_trial.h"

#include "base/core_error.h"
#include "batch/ink_glyph.h"
#include "fontfile/font_sheet.h"
#include "picture/work_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The glyphs as the rasteriser draws them, each level as the depth stores it.
DisplayFont RenderedFont(const LibRequest &request, const QString &text) {
    InkGlyphRenderer renderer(request.cell.render);
    const int bpp = std::max(1, request.bpp);
    if (bpp > 1)
        renderer.SetHinting(request.hinting);
    DisplayFont font;
    font.format = QStringLiteral("rendered");
    font.ascent = renderer.Info().ascent;
    font.lineHeight = renderer.Info().lineSpacing;
    for (const char32_t code : ListCodePoints(text)) {
        const InkGlyph ink = renderer.Render(code);
        DisplayGlyph glyph;
        glyph.code = code;
        glyph.width = ink.width;
        glyph.height = ink.height;
        glyph.xOffset = ink.xOffset;
        glyph.yOffset = ink.yOffset;
        glyph.xAdvance = ink.xAdvance;
        glyph.coverage.reserve(size_t(ink.width) * size_t(ink.height));
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x)
                glyph.coverage.push_back(
                    uint8_t(SpreadLevel(QuantiseLevel(ink.Coverage(x, y), bpp), bpp)));
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

} // namespace

FontFileTrial TryFontFile(const LibRequest &request, const QString &list,
                          const std::atomic<bool> *cancel, const LanguageAll &texts) {
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw CoreError(QStringLiteral("Cannot make a temporary folder: %1")
                            .arg(folder.errorString())
                            .toStdString());
    LibRequest trial = request;
    // The file's own name: writers name the font after it.
    const QString path = folder.filePath(QFileInfo(request.outputs.front().path).fileName());
    trial.list = list;
    trial.outputs = {{request.outputs.front().kind, path}};
    trial.reads.clear();
    trial.threads = 1;
    trial.verify = false;
    trial.sheetPath.clear();
    trial.previewPath.clear();
    trial.previewText.clear();
    LibRequestHooks hooks;
    hooks.run.stopMake = cancel;
    WorkPicture picture;
    const LibOutcome outcome = RunLibRequest(trial, hooks, picture, texts);
    FontFileTrial result;
    result.glyphs = outcome.glyphs;
    result.stopped = outcome.result.stopped;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        result.bytes = file.readAll();
    return result;
}

LibFormatPreview PreviewLibFormat(const LibRequest &request, const QString &text,
                                  const LanguageAll &texts) {
    LibFormatPreview preview;
    if (request.outputs.empty())
        return preview;
    const LibOutputKind kind = request.outputs.front().kind;
    try {
        DisplayFont font;
        if (IsFontFileOutput(kind) && HasFontFileReader(FontFileKindOf(kind))) {
            const FontFileTrial trial = TryFontFile(request, text, nullptr, texts);
            font = DecodeFontFile(FontFileKindOf(kind), request.outputs.front().path, trial.bytes);
            preview.fromFile = true;
        } else {
            font = RenderedFont(request, text);
        }
        FontPreview drawn = DrawFontPreview(font, text);
        preview.image = drawn.image;
        preview.missing = std::move(drawn.missing);
    } catch (const CoreError &error) {
        preview.error = QString::fromStdString(error.what());
    }
    return preview;
}
