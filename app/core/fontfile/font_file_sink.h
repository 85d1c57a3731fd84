#pragma once
// A font library run into a font file (GFXfont header, BDF file, u8g2 font, smooth font,
// ThingPulse font) instead of records.

#include "batch/font_lib_run.h"
#include "batch/ink_glyph.h"
#include "fontfile/lvgl_glyphs.h"
#include "fontsource/glyph_source.h"

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// The font file formats.
enum class FontFileKind {
    GfxFont,
    Bdf,
    U8g2,       ///< u8g2 font as a C array
    Vlw,        ///< smooth font: the .vlw file, or a C array when the name ends in ".h"
    ThingPulse, ///< ThingPulse OLED font as a C header
    LvglC,      ///< LVGL font as C source
    LvglBin,    ///< LVGL binary font
};

/// What a font file run works with besides the list.
struct FontFileRun {
    FontFileKind kind = FontFileKind::GfxFont;
    QString path;
    /// The font and the rasteriser's settings; with `cells` also W, H and alignment.
    LibCellSettings cell;
    /// BDF only: every glyph the library cell (as the BIN records) instead of its ink box.
    bool cells = false;
    int threads = 0; ///< worker threads; 0: one per core
    /// Pictures of the written file drawn from its bytes (HasFontFileReader): every
    /// glyph (FontSheet), and `previewText` as the library lays it out (DrawFontPreview).
    QString sheetPath;
    QString previewPath;
    QString previewText;
    LvglOptions lvgl; ///< LVGL: depth and compression
    /// The fonts, each character from the first that has it; empty: `cell`'s font alone
    /// (drawn as the rasteriser draws it, fallback fonts included). Outline sources are
    /// drawn at `cell`'s size; bitmap sources are taken as they are (ink boxes only).
    std::vector<GlyphSource> sources;
    /// A code of the list to the code whose glyph it shows (remapped codes).
    std::map<char32_t, char32_t> remap;
    bool keepWritten = false; ///< keep the glyphs written (WrittenGlyphs), to read back
};

/// How a font file run ended.
struct FontFileResult {
    int glyphs = 0;       ///< glyphs in the file
    int entriesDone = 0;  ///< list entries gone through
    bool stopped = false; ///< ended by the stop flag; the file holds the glyphs before it
    int clipped = 0;      ///< fixed cells: entries whose glyph the cell cut
    int structs = 0;      ///< GFXfont structs written
    std::vector<int> glyphsPerSource; ///< with sources: the glyphs each source gave
    std::vector<char32_t> missing;    ///< with sources: characters no source has
};

/// The output kind of a library run that collects one glyph per character of the list
/// and writes the font file when the run ends (a stopped run: the glyphs so far).
/// Each list entry is a UTF-16 code unit: a surrogate pair gives one glyph, control
/// characters (the line breaks) give none, a character met again is skipped.
/// The glyphs are drawn ahead on the run's worker threads, each with a renderer of
/// its own.
class FontFileSink : public LibSink {
  public:
    explicit FontFileSink(const FontFileRun &run);
    ~FontFileSink() override;
    void Prepare(LibEntry &entry, WorkPicture &cell) const override;
    void Take(const LibEntry &entry, WorkPicture &cell) override;
    void Finish(LibRunResult &result) override;

    /// Glyphs written by Finish.
    int GlyphCount() const { return glyphCount_; }
    int StructCount() const { return structs_; }
    /// Characters of the preview text the written font has no glyph for.
    const std::vector<char32_t> &PreviewMissing() const { return previewMissing_; }
    /// With sources: the glyphs each source gave, and the characters none has.
    const std::vector<int> &GlyphsPerSource() const { return perSource_; }
    const std::vector<char32_t> &Missing() const { return missing_; }
    /// With `keepWritten`: the glyphs the file was written from, ascending codes.
    const std::vector<InkGlyph> &WrittenGlyphs() const { return written_; }

  private:
    struct SourceGlyph; // a glyph and the source that gave it
    struct ThreadFonts; // one thread's renderers, one per outline source
    InkGlyph Draw(char32_t code, InkGlyphRenderer &renderer, WorkPicture *cell) const;
    SourceGlyph DrawFromSources(char32_t code, WorkPicture *cell) const;
    void Keep(char32_t code, SourceGlyph drawn);
    char32_t ShownCode(char32_t code) const;
    InkGlyphRenderer &RendererOfThisThread() const;
    ThreadFonts &FontsOfThisThread() const;
    bool SourceHas(size_t source, char32_t code) const;

    const FontFileRun run_;
    const int cellAscent_;
    std::map<char32_t, InkGlyph> glyphs_;
    char16_t pendingHigh_ = 0; // the first half of a pair, until the next entry
    int glyphCount_ = 0;
    int structs_ = 0;
    std::vector<char32_t> previewMissing_;
    // Fonts must not cross threads: the run's thread draws with this renderer, every
    // worker with one of its own that ends with the worker.
    const std::thread::id owner_ = std::this_thread::get_id();
    const uint64_t id_;
    mutable std::unique_ptr<InkGlyphRenderer> ownRenderer_;
    mutable std::unique_ptr<ThreadFonts> ownFonts_;
    std::vector<QRawFont> sourceFonts_; // what each outline source holds (made on owner_)
    mutable std::mutex sourceFontsMutex_;
    std::vector<int> perSource_;
    std::vector<char32_t> missing_;
    std::vector<InkGlyph> written_;
};

/// The font facts a font file states for a run: its one font's, or with several
/// sources the first's names with the largest ascent and descent among them, and
/// `sources` naming each.
InkFontInfo FontFileInfo(const FontFileRun &run);

/// The file's bytes for the glyphs (ascending codes). Throws CoreError when a field
/// does not fit.
QByteArray FontFileBytes(const std::vector<InkGlyph> &glyphs, const FontFileRun &run);

/// The library run of a font file run: its cell (none for ink boxes), no BIN records.
LibRun FontFileLibRun(const FontFileRun &run);

/// The whole run over `hooks.list()`: draws the glyphs, makes the file and writes it.
/// Nothing is written when a field does not fit or the list holds no character
/// (CoreError). `picture` shows each entry's cell as the run goes (fixed cells).
FontFileResult MakeFontFile(const FontFileRun &run, const LibRunHooks &hooks, WorkPicture &picture);
