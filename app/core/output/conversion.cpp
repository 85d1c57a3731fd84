#include "output/conversion.h"

#include "core_error.h"
#include "output/formats.h"
#include "output/gba_bitmap.h"
#include "output/hex_lines.h"
#include "output/notes.h"
#include "output/pack_runs.h"
#include "picture/work_picture.h"

#include <bitweave/Matrix.h>

#include <optional>

namespace {

// The document texts of a conversion: prepared by the caller, else fetched into `fetched`.
const OutputTexts &TextsOf(const ConversionContext &context, std::optional<OutputTexts> &fetched) {
    if (context.documentTexts)
        return *context.documentTexts;
    fetched.emplace(context.texts);
    return *fetched;
}

bool IsAssembler(const Settings &settings) {
    return settings.TxtFormat == kTextAssembler;
}

void ThrowEngineError(const char *what, const Matrix &matrix) {
    throw CoreError(std::string("font data: the engine could not make the ") + what +
                    " (error bits " + std::to_string(matrix.GetErrorInfo()) + ")");
}

// Header lines + data lines, or the stopped conversion when the counter is unreadable.
FontDocument Document(const Notes &notes, const QStringList &data) {
    if (!notes.error.isEmpty())
        return {QStringList(), notes.state, notes.error};
    return {notes.state.NotesLines + data, notes.state, QString()};
}

Notes HeaderFor(const ConversionContext &context, const OutputTexts &texts,
                const WorkPicture &picture, size_t size) {
    return BuildNotes(context.settings, context.state,
                      {static_cast<int32_t>(size), picture.Width(), picture.Height(), context.now},
                      texts);
}

// ---- monochrome ----

QStringList MonoDataLines(const std::vector<uint8_t> &result, const Settings &s,
                          const OutputTexts &texts, int width, int height) {
    const bool assembler = IsAssembler(s);
    const uint32_t rowBytes = static_cast<uint32_t>(WorkPicture::RowBytes(width));
    QStringList lines;
    if (s.KernoCompress) {
        const QString bytes = HexDigits(rowBytes, 2);
        const QString rows = HexDigits(static_cast<uint32_t>(height), 2);
        lines << (assembler
                      ? QStringLiteral("DB    0%1H,0%2").arg(bytes, rows) + texts.widthBytesAsm
                      : QStringLiteral("0x%1,0x%2").arg(bytes, rows) + texts.widthBytesC);
    }
    if (s.CheckWidth) {
        const uint8_t record[3] = {static_cast<uint8_t>(width & 0xFF),
                                   static_cast<uint8_t>(height & 0xFF),
                                   static_cast<uint8_t>(rowBytes & 0xFF)};
        lines << (assembler ? HexLineAsm(record, 3).first() + texts.sizeRecordAsm
                            : HexLineC(record, 3).first() + texts.sizeRecordC);
    }
    lines << (assembler ? HexLineAsm(result.data(), result.size())
                        : HexLineC(result.data(), result.size()));
    if (s.AutoName && s.TxtFormat == kTextC && HasNotes(s.Comment))
        lines << QStringLiteral("};");
    return lines;
}

// ---- NES tiles ----

struct Tiles {
    std::vector<uint8_t> data;
    std::vector<uint8_t> palette;
};

Tiles NesTiles(const std::vector<uint8_t> &indexed, int width, int height, bool sixteen) {
    Matrix matrix(indexed.data(), static_cast<uint32_t>(indexed.size()),
                  static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    const bool ok = sixteen ? matrix.DoColorMode(16) : matrix.DoColorMode();
    if (!ok)
        ThrowEngineError("NES tiles", matrix);
    const uint8_t *data = matrix.GetColorBuffPoint();
    const uint8_t *palette = matrix.GetPalletBuffPoint();
    return {std::vector<uint8_t>(data, data + matrix.GetColorBuffSize()),
            std::vector<uint8_t>(palette, palette + matrix.GetPalletBuffSize())};
}

QStringList TileLines(const Tiles &tiles, const QString &name, bool assembler,
                      const OutputTexts &texts) {
    const QString close = QStringLiteral("};");
    QStringList lines = TileByteLines(tiles.data.data(), tiles.data.size(), assembler);
    if (!assembler)
        lines << close;
    lines << QStringLiteral(" ");
    if (assembler)
        lines << name + QStringLiteral("PAL:") << texts.paletteAsm;
    else
        lines << name + QStringLiteral("PAL[]=") << QStringLiteral("{") << texts.paletteC;
    lines << TileByteLines(tiles.palette.data(), tiles.palette.size(), assembler);
    if (!assembler)
        lines << close;
    return lines;
}

// ---- GBA Mode4 ----

void CheckMode4Size(int width, int height) {
    if (width > kMode4MaxSide || height > kMode4MaxSide)
        throw CoreError("GBA Mode4 bitmap: the picture is " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels; width and height must be at most " +
                        std::to_string(kMode4MaxSide));
}

// The bitmap's data lines and the byte count they stand for.
struct Mode4Text {
    QStringList lines;
    size_t size;
};

Mode4Text Mode4WordLines(const std::vector<uint8_t> &buffer) {
    std::vector<uint16_t> words(buffer.size() / 2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<uint16_t>(buffer[2 * i] | buffer[2 * i + 1] << 8);
    return {HexWordLines(words.data(), words.size()), buffer.size()};
}

// The compressed form states both sizes in 16 bits.
void CheckPackedSize(const char *what, size_t size) {
    if (size > 0xFFFF)
        throw CoreError(std::string("GBA Mode4 bitmap: the ") + what + " of " +
                        std::to_string(size) +
                        " bytes does not fit the 16-bit size field of the compressed form (at "
                        "most 65535); convert it uncompressed");
}

Mode4Text Mode4PackedLines(const std::vector<uint8_t> &buffer) {
    const size_t n = buffer.size();
    CheckPackedSize("bitmap", n);
    const std::vector<uint8_t> packed = PackRuns(buffer.data(), buffer.size());
    const size_t p = packed.size();
    CheckPackedSize("packed bitmap", p);
    const uint8_t sizes[4] = {static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8),
                              static_cast<uint8_t>(p & 0xFF), static_cast<uint8_t>(p >> 8)};
    QStringList lines{HexLineC(sizes, 4).first() + QStringLiteral("//Src Size,Pack Size")};
    lines << HexLineC(packed.data(), packed.size());
    return {lines, p};
}

} // namespace

std::vector<uint8_t> MonoFontBytes(WorkPicture &picture, uint8_t scan, uint8_t order,
                                   bool compress) {
    const std::vector<uint8_t> packed = picture.ExportPacked();
    Matrix matrix(packed.data(), static_cast<uint32_t>(packed.size()),
                  static_cast<uint32_t>(picture.Width()), static_cast<uint32_t>(picture.Height()));
    matrix.SetOperation(scan, order, 0, nullptr);
    if (!matrix.CreativeOutData())
        ThrowEngineError("font data", matrix);
    if (compress && !matrix.Compress())
        ThrowEngineError("compressed font data", matrix);
    const uint8_t *bytes = compress ? matrix.GetCompressBuffPoint() : matrix.GetBuffPoint();
    const uint32_t size = compress ? matrix.GetCompressBuffSize() : matrix.GetBuffSize();
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

FontDocument MakeMonoData(uint8_t scan, uint8_t order, const ConversionContext &context,
                          WorkPicture &picture) {
    std::optional<OutputTexts> fetched;
    const OutputTexts &texts = TextsOf(context, fetched);
    const std::vector<uint8_t> result =
        MonoFontBytes(picture, scan, order, context.settings.KernoCompress);
    FontDocument doc =
        Document(HeaderFor(context, texts, picture, result.size()),
                 MonoDataLines(result, context.settings, texts, picture.Width(), picture.Height()));
    if (doc.error.isEmpty())
        doc.state.NewSource = false;
    return doc;
}

FontDocument MakeTileData(bool sixteen, const ConversionContext &context, WorkPicture &picture) {
    const Tiles tiles =
        NesTiles(picture.ExportIndexed(), picture.Width(), picture.Height(), sixteen);
    std::optional<OutputTexts> fetched;
    const OutputTexts &texts = TextsOf(context, fetched);
    const Notes notes = HeaderFor(context, texts, picture, tiles.data.size());
    FontDocument doc = Document(
        notes, TileLines(tiles, notes.state.NameOfKerno, IsAssembler(context.settings), texts));
    if (doc.error.isEmpty())
        doc.state.NewSource = false;
    return doc;
}

FontDocument MakeBitmapData(const ConversionContext &context, WorkPicture &picture) {
    CheckMode4Size(picture.Width(), picture.Height());
    const std::vector<uint8_t> indices = picture.ExportIndexed();
    const std::vector<uint8_t> buffer =
        Mode4Buffer(picture.Palette(), picture.Width(), picture.Height(), indices);
    Mode4Text text =
        context.settings.KernoCompress ? Mode4PackedLines(buffer) : Mode4WordLines(buffer);
    if (HasNotes(context.settings.Comment))
        text.lines << QStringLiteral("};");
    std::optional<OutputTexts> fetched;
    return Document(HeaderFor(context, TextsOf(context, fetched), picture, text.size), text.lines);
}

FontDocument OutputFont(const ConversionContext &context, WorkPicture &picture) {
    const FormatInfo *format = FindFormat(context.settings.KernoFormat);
    if (!format || (picture.Width() == 0 && picture.Height() == 0))
        return {QStringList(), context.state, QString()};
    switch (format->kind) {
    case FormatKind::Mono:
        return MakeMonoData(format->scan, format->order, context, picture);
    case FormatKind::Tiles:
        return MakeTileData(format->sixteen, context, picture);
    case FormatKind::Bitmap:
        break;
    }
    return MakeBitmapData(context, picture);
}
