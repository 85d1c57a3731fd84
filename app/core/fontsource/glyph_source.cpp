#include "fontsource/glyph_source.h"

#include "base/core_error.h"
#include "base/pixel_units.h"
#include "fontsource/font_read_util.h"
#include "picture/work_picture.h"
#include "raster/render_text.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QRawFont>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace {

struct Registered {
    QString family, style;
    FontFileFace file;
};

std::mutex &RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Registered> &Registry() {
    static std::vector<Registered> registry;
    return registry;
}

// The family and style FreeType reads for face `face` of the file, and how many faces
// it holds.
struct FaceNames {
    QString family, style;
    long faces = 0;
    QByteArray head; // the face's header table (checksums and dates), if it has one
};

FaceNames ReadFaceNames(const QString &path, int face) {
    FaceNames names;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        throw FileError("Cannot open font", path, QStringLiteral("FreeType cannot start"));
    FT_Face ft = nullptr;
    const QByteArray encoded = QFile::encodeName(path);
    const FT_Error error = FT_New_Face(library, encoded.constData(), 0, &ft);
    if (error == 0) {
        names.faces = ft->num_faces;
        FT_Done_Face(ft);
        ft = nullptr;
        if (face >= 0 && face < names.faces &&
            FT_New_Face(library, encoded.constData(), face, &ft) == 0) {
            names.family = QString::fromUtf8(ft->family_name ? ft->family_name : "");
            names.style = QString::fromUtf8(ft->style_name ? ft->style_name : "");
            FT_ULong length = 0;
            if (FT_Load_Sfnt_Table(ft, TTAG_head, 0, nullptr, &length) == 0 && length > 0) {
                names.head.resize(qsizetype(length));
                if (FT_Load_Sfnt_Table(ft, TTAG_head, 0,
                                       reinterpret_cast<FT_Byte *>(names.head.data()),
                                       &length) != 0)
                    names.head.clear();
            }
            FT_Done_Face(ft);
        }
    }
    FT_Done_FreeType(library);
    if (error != 0)
        throw FileError(
            "Cannot open font", path,
            QStringLiteral("not a font file FreeType reads (nor BDF, PCF, PSF or .hex)"));
    if (face < 0 || face >= names.faces)
        throw FileError("Cannot open font", path,
                        QStringLiteral("--face %1: the file holds %2 face%3 (0..%4)")
                            .arg(face)
                            .arg(names.faces)
                            .arg(names.faces == 1 ? "" : "s")
                            .arg(names.faces - 1));
    if (names.family.isEmpty())
        throw FileError("Cannot open font", path, QStringLiteral("the face has no family name"));
    return names;
}

} // namespace

GlyphSource InstalledFontSource(const QString &family) {
    GlyphSource source;
    source.name = family;
    source.font = QFont(family);
    return source;
}

GlyphSource OpenFontFileSource(const QString &path, int face) {
    const QFileInfo info(path);
    if (!info.exists())
        throw FileError("Cannot open font", path, QStringLiteral("no such file"));
    if (info.isDir())
        throw FileError("Cannot open font", path, QStringLiteral("is a folder"));
    GlyphSource source;
    source.file = path;
    source.name = info.fileName();
    if (IsBitmapFontFile(path)) {
        if (face != 0)
            throw FileError("Cannot open font", path,
                            QStringLiteral("--face: a bitmap font holds one face"));
        source.bitmap = std::make_shared<const BitmapFont>(ReadBitmapFontFile(path));
        source.font = QFont(source.bitmap->info.family);
        return source;
    }
    const FaceNames names = ReadFaceNames(path, face);
    if (QFontDatabase::addApplicationFont(path) < 0)
        throw FileError("Cannot open font", path,
                        QStringLiteral("the font system does not take this font"));
    source.font = QFont(names.family);
    source.font.setStyleName(names.style);
    // An installed font of the same family and style may be the one Qt picks; it must be
    // this very face, or the glyphs would not be this file's.
    QFont probe = source.font;
    probe.setPixelSize(16);
    const QRawFont drawn = QRawFont::fromFont(probe);
    if (!drawn.isValid() || drawn.familyName().compare(names.family, Qt::CaseInsensitive) != 0)
        throw FileError("Cannot open font", path,
                        QStringLiteral("the font system does not draw its face \"%1\" %2")
                            .arg(names.family, names.style));
    if (!names.head.isEmpty() && drawn.fontTable("head") != names.head)
        throw FileError("Cannot open font", path,
                        QStringLiteral("another font named \"%1\" %2 is installed and would be "
                                       "drawn instead; uninstall it or use the installed one")
                            .arg(names.family, names.style));
    {
        const std::lock_guard<std::mutex> lock(RegistryMutex());
        FontFileFace file;
        file.path = QFile::encodeName(info.absoluteFilePath());
        file.index = face;
        Registry().push_back({names.family, names.style, file});
    }
    return source;
}

std::optional<FontFileFace> RegisteredFontFile(const QString &family, const QString &style) {
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    const std::vector<Registered> &registry = Registry();
    // The latest registration of the family wins; the style must match when given.
    for (auto it = registry.rbegin(); it != registry.rend(); ++it)
        if (it->family.compare(family, Qt::CaseInsensitive) == 0 &&
            (style.isEmpty() || it->style.compare(style, Qt::CaseInsensitive) == 0))
            return it->file;
    return std::nullopt;
}

void CheckBitmapSize(const GlyphSource &source, std::optional<double> points,
                     std::optional<int> pixels) {
    if (!source.IsBitmap())
        return;
    const int own = source.bitmap->info.pixelSize;
    const double ownPoints = own * 72.0 / 96.0;
    const bool pointsFit = !points || PixelsForPoints(*points) == own;
    const bool pixelsFit = !pixels || *pixels == own;
    if (pointsFit && pixelsFit)
        return;
    const QString given = pixels && !pixelsFit ? QStringLiteral("%1 px").arg(*pixels)
                                               : QStringLiteral("%1 pt").arg(*points);
    QString ownText = QString::number(own) + QStringLiteral(" px");
    if (std::abs(ownPoints - std::round(ownPoints)) < 1e-9)
        ownText += QStringLiteral(" (%1 pt)").arg(int(std::round(ownPoints)));
    throw CoreError(QStringLiteral("%1 is a bitmap font of one size, %2; it cannot be drawn "
                                   "at %3")
                        .arg(source.name, ownText, given)
                        .toStdString());
}
