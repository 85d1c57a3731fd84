#include "fontsource/added_fonts.h"

#include "fontsource/source_text.h"

#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace {

struct Added {
    AddedFont font;
    std::shared_ptr<const SourceTextDrawer> drawer; // bitmap fonts only
};

std::mutex &AddedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Added> &AddedList() {
    static std::vector<Added> added;
    return added;
}

QString Canonical(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace

AddedFont AddFontFile(const QString &path) {
    const QString key = Canonical(path);
    {
        const std::lock_guard<std::mutex> lock(AddedMutex());
        for (const Added &added : AddedList())
            if (Canonical(added.font.path) == key)
                return added.font;
    }
    const GlyphSource source = OpenFontFileSource(path);
    Added added;
    added.font.path = path;
    if (source.IsBitmap()) {
        added.font.family =
            QStringLiteral("%1 (%2)").arg(source.bitmap->info.family, QFileInfo(path).fileName());
        added.font.pixelSize = std::max(source.bitmap->info.pixelSize, 1);
        added.drawer = std::make_shared<const SourceTextDrawer>(std::vector<GlyphSource>{source});
    } else {
        added.font.family = source.font.family();
    }
    const std::lock_guard<std::mutex> lock(AddedMutex());
    AddedList().push_back(added);
    return added.font;
}

std::vector<AddedFont> AddedFonts() {
    const std::lock_guard<std::mutex> lock(AddedMutex());
    std::vector<AddedFont> fonts;
    for (const Added &added : AddedList())
        fonts.push_back(added.font);
    return fonts;
}

std::optional<AddedFont> AddedBitmapFont(const QString &family) {
    const std::lock_guard<std::mutex> lock(AddedMutex());
    for (const Added &added : AddedList())
        if (added.drawer && added.font.family == family)
            return added.font;
    return std::nullopt;
}

std::shared_ptr<const TextDrawer> AddedFontDrawer(const QFont &font) {
    const std::lock_guard<std::mutex> lock(AddedMutex());
    for (const Added &added : AddedList())
        if (added.drawer && added.font.family == font.family())
            return added.drawer;
    return nullptr;
}
