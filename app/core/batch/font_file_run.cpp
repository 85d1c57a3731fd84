#include "batch/font_file_run.h"

#include "batch/bdf_writer.h"
#include "batch/file_error.h"
#include "batch/gfxfont_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

std::vector<InkGlyph> DrawFontGlyphs(const QString &list, const FontFileRun &run,
                                     const LibRunHooks &hooks, bool &stopped) {
    stopped = false;
    const std::vector<char32_t> codes = ListCodePoints(list);
    InkGlyphRenderer renderer(run.cell.render);
    std::vector<InkGlyph> glyphs;
    glyphs.reserve(codes.size());
    const int total = int(codes.size());
    for (const char32_t code : codes) {
        glyphs.push_back(run.cells ? renderer.RenderCell(code, run.cell) : renderer.Render(code));
        if (hooks.progress)
            hooks.progress(int(glyphs.size()), total);
        if (hooks.stopMake && hooks.stopMake->load() && int(glyphs.size()) < total) {
            stopped = true;
            break;
        }
    }
    return glyphs;
}

QByteArray FontFileBytes(const std::vector<InkGlyph> &glyphs, const FontFileRun &run) {
    InkFontInfo info = InkFontInfoOf(run.cell.render.font);
    if (run.kind == FontFileKind::GfxFont)
        return GfxFontHeader(glyphs, info);
    info.cells = run.cells;
    return BdfFontFile(glyphs, info);
}

void ReplaceFileBytes(const QString &path, const QByteArray &bytes) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A device or FIFO is written to, never replaced by a regular file.
        QFile special(path);
        if (!special.open(QIODevice::WriteOnly) || special.write(bytes) != bytes.size() ||
            !special.flush())
            throw FileError("Cannot write", path, special.errorString());
        return;
    }
    if (!QDir().mkpath(target.absolutePath()))
        throw FileError("Cannot create", path, QStringLiteral("cannot make the folder"));
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError("Cannot create", path, file.errorString());
    errno = 0;
    // The last buffered bytes reach the disk in flush(): check it, or a full disk could
    // leave an empty file renamed over the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                          : file.errorString();
        file.cancelWriting();
        throw FileError("Cannot write", path, reason);
    }
    if (!file.commit())
        throw FileError("Cannot write", path, file.errorString());
}

FontFileResult MakeFontFile(const QString &list, const FontFileRun &run, const LibRunHooks &hooks) {
    FontFileResult result;
    result.total = int(ListCodePoints(list).size());
    if (result.total == 0)
        throw FileError("Cannot make", run.path,
                        QStringLiteral("the character list holds no character"));
    const std::vector<InkGlyph> glyphs = DrawFontGlyphs(list, run, hooks, result.stopped);
    const QByteArray bytes = FontFileBytes(glyphs, run);
    ReplaceFileBytes(run.path, bytes);
    result.glyphs = int(glyphs.size());
    if (run.kind == FontFileKind::GfxFont)
        result.structs = int(PlanGfxRuns(glyphs, GfxSplit{}).size());
    return result;
}
