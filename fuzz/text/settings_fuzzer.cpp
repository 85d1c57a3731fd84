// Writes fuzzer-chosen bytes as a settings file and checks that what the reader and the
// updater make of it agree:
//  - a save of changed settings either succeeds, and the next load gives exactly what was
//    saved and the file keeps the encoding it was read in, or is refused with a reason
//    naming the file and leaves every byte as it was;
//  - saving what was loaded loads back the same, and a second such save changes no byte.
#include "base/core_error.h"
#include "files/text_encoding.h"
#include "settings/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fault(const char *what) {
    std::fprintf(stderr, "settings fuzzer: %s\n", what);
    std::abort();
}

QByteArray Bytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void Write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fault("cannot write the test file");
}

bool Same(const Settings &a, const Settings &b) {
    return a.Top == b.Top && a.Left == b.Left && a.InitMax == b.InitMax && a.GZoom == b.GZoom &&
           a.Comment == b.Comment && a.AutoName == b.AutoName && a.NameOfKerno == b.NameOfKerno &&
           a.KernoFormat == b.KernoFormat && a.TxtFormat == b.TxtFormat &&
           a.KernoCompress == b.KernoCompress && a.CheckWidth == b.CheckWidth &&
           a.FontFileName == b.FontFileName && a.MRU == b.MRU && a.FontCharset == b.FontCharset &&
           a.FontHeight == b.FontHeight && a.FontName == b.FontName && a.FontSize == b.FontSize;
}

// What a save keeps of the recent files: a name holding a line break cannot be stored on
// one line and is left out.
Settings AsSaved(Settings settings) {
    settings.MRU.removeIf(
        [](const QString &name) { return name.contains(u'\n') || name.contains(u'\r'); });
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    if (!dir.isValid())
        Fault("no temporary folder");
    const QString path = dir.filePath(QStringLiteral("KernoIII.INI"));
    const QByteArray original(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Write(path, original);

    // Saving what was loaded loads back the same (keys the file lacked are added).
    const Settings loaded = LoadSettings(path);
    try {
        SaveSettings(path, loaded);
        if (!Same(LoadSettings(path), AsSaved(loaded)))
            Fault("a save of what was loaded changed what loads");
    } catch (const CoreError &e) {
        if (Bytes(path) != original)
            Fault("a refused save changed the file");
        if (!QString::fromUtf8(e.what()).contains(path))
            Fault("a refusal that does not name the file");
    }

    Write(path, original);
    Settings changed = loaded;
    changed.GZoom = loaded.GZoom % 24 + 1;
    changed.NameOfKerno =
        QStringLiteral("unsigned char code Fz%1").arg(int(size % 1000), 3, 10, QLatin1Char('0'));
    changed.FontName = size % 2 ? QStringLiteral("宋体") : QStringLiteral("DejaVu Sans");
    changed.MRU = {QStringLiteral("/pics/a.bmp"), QStringLiteral("/pics/中文.bmp")};
    try {
        SaveSettings(path, changed);
    } catch (const CoreError &e) {
        if (Bytes(path) != original)
            Fault("a refused save changed the file");
        if (!QString::fromUtf8(e.what()).contains(path))
            Fault("a refusal that does not name the file");
        return 0;
    }
    const QByteArray saved = Bytes(path);
    if (!Same(LoadSettings(path), AsSaved(changed)))
        Fault("the next load does not give what was saved");
    if (!original.trimmed().isEmpty() &&
        GuessTextEncoding(saved).encoding != GuessTextEncoding(original).encoding)
        Fault("the save changed the file's encoding as read");
    SaveSettings(path, LoadSettings(path));
    if (Bytes(path) != saved)
        Fault("saving what was loaded changed bytes");
    return 0;
}
