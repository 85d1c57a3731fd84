/*
 * Renders one character at a time with FreeType into an 8-bit coverage bitmap and a 1-bit ink
 * mask, both cropped to the covered pixels. The constructor resolves the chosen QFont to a font
 * file and opens it as the main face at the pixel size. Faces owns the library, that face and the
 * fallback faces, and frees them all. When the main face lacks a code, FaceFor asks fontconfig
 * once for a sorted font list and opens candidates only as they are needed. RenderBitmap leaves
 * the pixels in the face's glyph slot, and Render copies them out before the next load on that
 * face overwrites them.
 */
#include "raster/coverage_glyph.h"

#include "base/pixel_units.h"
#include "batch/face_glyphs.h"
#include "raster/render_text.h"

#include <QByteArray>
#include <QFontInfo>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A font file fontconfig offers for characters the chosen face lacks.
struct FallbackFile {
    QByteArray path;
    int index = 0;
    FcCharSet *charset = nullptr; // owned by the sorted font set
    FT_Face face = nullptr;       // opened when first needed
    // Set once opening fails, so the file is never opened again.
    bool failed = false;
};

} // namespace

struct CoverageGlyphRenderer::Faces {
    FT_Library library = nullptr;
    FT_Face main = nullptr;
    FT_Int32 flags = 0;
    int pixelSize = 0;
    QByteArray family;
    FcFontSet *sorted = nullptr; // fallbacks, sorted by fontconfig when first needed
    bool sortedDone = false;
    std::vector<FallbackFile> fallbacks;

    // Faces are released before the library they were created from, and the fallback charsets stay
    // valid until the sorted set goes.
    ~Faces() {
        for (FallbackFile &file : fallbacks)
            if (file.face)
                FT_Done_Face(file.face);
        if (sorted)
            FcFontSetDestroy(sorted);
        if (main)
            FT_Done_Face(main);
        if (library)
            FT_Done_FreeType(library);
    }

    // An empty path gives null without asking FreeType. The size is given in 26.6 fixed point on
    // both axes; resolution 0 means 72 dpi, where points equal pixels. Example: pixel size 16 is
    // passed as 1024.
    FT_Face Open(const QByteArray &path, int index) {
        FT_Face face = nullptr;
        if (path.isEmpty() || FT_New_Face(library, path.constData(), index, &face) != 0)
            return nullptr;
        if (FT_Set_Char_Size(face, FT_F26Dot6(pixelSize) * 64, FT_F26Dot6(pixelSize) * 64, 0, 0) !=
            0) {
            FT_Done_Face(face);
            return nullptr;
        }
        return face;
    }

    void SortFallbacks() {
        // Set first, so that a sort that fails is not tried again.
        sortedDone = true;
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8 *>(family.constData()));
        FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // With trim set, fontconfig drops fonts that add no characters beyond the ones before
        // them. Entries without a file path are skipped; a missing index leaves 0, and a missing
        // charset leaves null.
        sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        if (!sorted)
            return;
        for (int i = 0; i < sorted->nfont; ++i) {
            FallbackFile file;
            FcChar8 *path = nullptr;
            if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &path) != FcResultMatch || !path)
                continue;
            file.path = reinterpret_cast<const char *>(path);
            FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &file.index);
            FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &file.charset);
            fallbacks.push_back(file);
        }
    }

    // The face that holds `code` and its glyph index; null when none does.
    std::pair<FT_Face, FT_UInt> FaceFor(char32_t code) {
        // Glyph index 0 means the face has no glyph for the code.
        if (main)
            if (const FT_UInt glyph = FT_Get_Char_Index(main, code))
                return {main, glyph};
        if (!sortedDone)
            SortFallbacks();
        for (FallbackFile &file : fallbacks) {
            // A fallback without a charset cannot be ruled out early, so it is opened and asked
            // directly.
            if (file.failed || (file.charset && !FcCharSetHasChar(file.charset, code)))
                continue;
            if (!file.face) {
                file.face = Open(file.path, file.index);
                file.failed = !file.face;
                if (file.failed)
                    continue;
            }
            if (const FT_UInt glyph = FT_Get_Char_Index(file.face, code))
                return {file.face, glyph};
        }
        return {nullptr, 0};
    }
};

int32_t CoverageLoadFlags(Hinting hinting) {
    switch (hinting) {
    case Hinting::None:
        return FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    case Hinting::Light:
        return FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
    case Hinting::Full:
        return FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP;
    // Mono gets 0, FreeType's default load, which may use embedded bitmaps; the other modes force
    // outlines with FT_LOAD_NO_BITMAP.
    case Hinting::Mono:
        break;
    }
    return 0;
}

CoverageGlyphRenderer::CoverageGlyphRenderer(const QFont &chosen, Hinting hinting)
    : faces_(std::make_unique<Faces>()) {
    const QFont font = RenderingFont(chosen);
    pixelSize_ = font.pixelSize();
    faces_->pixelSize = pixelSize_;
    faces_->flags = CoverageLoadFlags(hinting);
    const QFontInfo info(font);
    faces_->family = info.family().toUtf8();
    // A non-positive pixel size or a failed init leaves library null, and every render then
    // returns false.
    if (pixelSize_ <= 0 || FT_Init_FreeType(&faces_->library) != 0) {
        faces_->library = nullptr;
        return;
    }
    const FontFileFace file = FindFontFile(info.family(), info.styleName(), pixelSize_);
    // The main face may be null; every code then goes to the fallbacks.
    faces_->main = faces_->Open(file.path, file.index);
}

CoverageGlyphRenderer::~CoverageGlyphRenderer() = default;

bool CoverageGlyphRenderer::RenderBitmap(char32_t code, CoverageBitmap &out) {
    // Returns false only when there is no library, no face holds the code or the glyph fails to
    // load. Otherwise it returns true with the advance set, even when the buffer stays null.
    out = CoverageBitmap{};
    if (!faces_->library)
        return false;
    const auto [face, index] = faces_->FaceFor(code);
    if (!face || FT_Load_Glyph(face, index, faces_->flags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // Rounds 26.6 to the nearest pixel. Example: 650 gives (650 + 32) >> 6 = 10.
    out.advance = int((slot->advance.x + 32) >> 6);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return true;
    const FT_Bitmap &bitmap = slot->bitmap;
    // Only 8-bit grey slots with 256 levels are accepted, and rows stored bottom up, with a
    // negative pitch, are rejected. A 1-bit embedded bitmap therefore gives no buffer.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256 || bitmap.pitch < 0)
        return true;
    // The buffer points into the face's glyph slot, not into a copy.
    out.buffer = bitmap.buffer;
    out.width = int(bitmap.width);
    out.rows = int(bitmap.rows);
    out.pitch = bitmap.pitch;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    return true;
}

InkGlyph CoverageGlyphRenderer::Render(char32_t code) {
    InkGlyph glyph;
    glyph.code = code;
    CoverageBitmap bitmap;
    // A code no face can render keeps only its code; a glyph without pixels, such as a space, also
    // keeps its advance.
    if (!RenderBitmap(code, bitmap))
        return glyph;
    glyph.xAdvance = bitmap.advance;
    if (!bitmap.buffer)
        return glyph;
    const int width = bitmap.width, height = bitmap.rows;
    const auto row = [&](int y) { return bitmap.buffer + size_t(y) * size_t(bitmap.pitch); };
    // The box of the pixels with any coverage.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t *pixels = row(y);
        int first = 0;
        while (first < width && pixels[first] == 0)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        // This stops, because the row holds a non-zero byte at first.
        while (pixels[last] == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return glyph;
    glyph.width = right - left + 1;
    glyph.height = bottom - top + 1;
    glyph.xOffset = bitmap.left + left;
    // bitmap.top counts up from the baseline to row 0, so this is the top of the box in y-down
    // pixels. Example: bitmap.top 12 and top 1 give -11, eleven pixels above the baseline.
    glyph.yOffset = top - bitmap.top;
    const int rowBytes = RowBytes(glyph.width);
    glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
    glyph.rows.assign(size_t(rowBytes) * size_t(glyph.height), 0);
    for (int y = 0; y < glyph.height; ++y) {
        const uint8_t *from = row(top + y) + left;
        std::copy(from, from + glyph.width, glyph.coverage.begin() + ptrdiff_t(y) * glyph.width);
        uint8_t *bits = glyph.rows.data() + size_t(y) * size_t(rowBytes);
        for (int x = 0; x < glyph.width; ++x)
            if (from[x] >= 128)
                bits[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
    return glyph;
}
