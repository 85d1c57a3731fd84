#include "decode/font_verify.h"

#include "base/core_error.h"
#include "base/crc32.h"
#include "base/formats.h"
#include "batch/char_list.h"
#include "batch/font_lib_run.h"
#include "batch/glyph_run_render.h"
#include "batch/grey_cell.h"
#include "batch/lib_cell.h"
#include "decode/font_text.h"
#include "output/gba_bitmap.h"
#include "picture/grey_picture.h"
#include "picture/work_picture.h"

#include <bitweave/Matrix.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The NES colour the engine's colour map gives each pixel value: a one-pixel
// picture's first colour takes slot 0 of the 16-colour palette.
const std::array<uint8_t, 256> &NesColourMap() {
    static const std::array<uint8_t, 256> map = [] {
        std::array<uint8_t, 256> table{};
        for (int v = 0; v < 256; ++v) {
            const uint8_t pixel = static_cast<uint8_t>(v);
            Matrix matrix(&pixel, 1, 1, 1);
            table[static_cast<size_t>(v)] =
                matrix.DoColorMode(16) ? matrix.GetPalletBuffPoint()[0] : 0;
        }
        return table;
    }();
    return map;
}

QString SizeMismatch(const QImage &decoded, const WorkPicture &picture) {
    if (decoded.width() == picture.Width() && decoded.height() == picture.Height())
        return QString();
    return QStringLiteral("the bytes hold a %1 x %2 picture, the picture is %3 x %4")
        .arg(decoded.width())
        .arg(decoded.height())
        .arg(picture.Width())
        .arg(picture.Height());
}

QString MonoMismatch(const DecodedFont &decoded, WorkPicture &picture) {
    const std::vector<uint8_t> packed = picture.ExportPacked();
    const int rowBytes = WorkPicture::RowBytes(picture.Width());
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const size_t at = static_cast<size_t>(y * rowBytes + x / 8);
            const int bit = 0x80 >> (x % 8);
            const bool want = packed[at] & bit, got = decoded.packed[at] & bit;
            if (want != got)
                return QStringLiteral("pixel (%1, %2): %3 in the picture, %4 in the bytes")
                    .arg(x)
                    .arg(y)
                    .arg(want ? QStringLiteral("ink") : QStringLiteral("paper"))
                    .arg(got ? QStringLiteral("ink") : QStringLiteral("paper"));
        }
    return QString();
}

QString LevelMismatch(const DecodedFont &decoded, const WorkPicture &picture) {
    const std::vector<uint8_t> want = ExportLevels(picture, decoded.bpp);
    const size_t width = static_cast<size_t>(picture.Width());
    for (size_t i = 0; i < want.size() && i < decoded.levels.size(); ++i)
        if (want[i] != decoded.levels[i])
            return QStringLiteral("pixel (%1, %2): level %3 in the picture, %4 in the bytes "
                                  "(%5 bits a pixel)")
                .arg(i % width)
                .arg(i / width)
                .arg(want[i])
                .arg(decoded.levels[i])
                .arg(decoded.bpp);
    return QString();
}

QString TileMismatch(const DecodedFont &decoded, WorkPicture &picture) {
    if (decoded.nesColours.empty())
        return QStringLiteral("the bytes hold no palette");
    const std::vector<uint8_t> indexed = picture.ExportIndexed();
    const std::array<uint8_t, 256> &map = NesColourMap();
    for (size_t i = 0; i < indexed.size(); ++i)
        if (map[indexed[i]] != decoded.nesColours[i])
            return QStringLiteral("pixel (%1, %2): NES colour 0x%3 in the picture, 0x%4 in the "
                                  "bytes")
                .arg(i % static_cast<size_t>(picture.Width()))
                .arg(i / static_cast<size_t>(picture.Width()))
                .arg(map[indexed[i]], 2, 16, QLatin1Char('0'))
                .arg(decoded.nesColours[i], 2, 16, QLatin1Char('0'));
    return QString();
}

QString BitmapMismatch(const DecodedFont &decoded, WorkPicture &picture) {
    const std::vector<uint8_t> indices = picture.ExportIndexed();
    const std::vector<uint8_t> buffer =
        Mode4Buffer(picture.Palette(), picture.Width(), picture.Height(), indices);
    if (buffer == decoded.mode4)
        return QString();
    size_t i = 0;
    while (i < buffer.size() && i < decoded.mode4.size() && buffer[i] == decoded.mode4[i])
        ++i;
    if (i < 512)
        return QStringLiteral("palette entry %1 differs").arg(i / 2);
    const size_t pixel = i < 516 ? 0 : i - 516;
    return QStringLiteral("pixel (%1, %2): index %3 in the picture, %4 in the bytes")
        .arg(pixel % static_cast<size_t>(picture.Width()))
        .arg(pixel / static_cast<size_t>(picture.Width()))
        .arg(i < buffer.size() ? buffer[i] : -1)
        .arg(i < decoded.mode4.size() ? decoded.mode4[i] : -1);
}

} // namespace

DecodeOptions OptionsFor(const Settings &settings) {
    DecodeOptions options;
    options.format = settings.KernoFormat;
    options.compress = settings.KernoCompress;
    options.widthHeight = settings.CheckWidth;
    // The depth is kept for the horizontal formats only; the others ignore it.
    if (DepthFault(settings.KernoFormat, settings.KernoBpp).isEmpty())
        options.bpp = settings.KernoBpp;
    return options;
}

DecodeOptions OptionsFor(const Settings &settings, const WorkPicture &picture) {
    DecodeOptions options = OptionsFor(settings);
    options.cell = QSize(picture.Width(), picture.Height());
    return options;
}

namespace {

VerifyResult Checked(const std::vector<uint8_t> &bytes, QString mismatch) {
    VerifyResult result;
    result.ok = mismatch.isEmpty();
    result.mismatch = std::move(mismatch);
    result.bytes = bytes.size();
    result.crc = Crc32(bytes.data(), bytes.size());
    return result;
}

void OpenForReading(QFile &file) {
    if (!file.open(QIODevice::ReadOnly))
        throw CoreError("Cannot open file " + file.fileName().toStdString() + ": " +
                        file.errorString().toStdString());
}

QByteArray ReadWhole(const QString &path) {
    QFile file(path);
    OpenForReading(file);
    return file.readAll();
}

constexpr qint64 kPieceBytes = 1 << 20;

// Where the text that may still be part of the last block starts: at the last block's
// heading line, or, before the first block, a few lines from the end (a heading is
// known only by the two lines after it).
qsizetype CarriedFrom(const QString &text, const std::vector<TextBlock> &blocks) {
    int line = 0;
    const int lines = int(text.count(u'\n'));
    if (!blocks.empty()) {
        const TextBlock &last = blocks.back();
        line = last.firstLine - 2 - (last.name == QLatin1String("\n") ? 1 : 0);
    } else {
        line = std::max(0, lines - 3);
    }
    qsizetype at = 0;
    for (int i = 0; i < line && at >= 0; ++i)
        at = text.indexOf(u'\n', at) + 1;
    return std::max<qsizetype>(at, 0);
}

// Calls `take` with every block of the library text from byte `from` on, in order, until
// it returns false. Holds a piece of the file and the block it is in, never the whole
// text: a piece ends at a line end, and the last block of a piece waits for the next
// piece, where it may go on.
template <typename Take> void ForEachLibraryBlock(const QString &path, qint64 from, Take take) {
    QFile file(path);
    OpenForReading(file);
    if (from > 0 && !file.seek(from))
        throw CoreError("Cannot read file " + path.toStdString() + ": " +
                        file.errorString().toStdString());
    QByteArray bytes;
    QString pending;
    for (bool end = false; !end;) {
        const QByteArray piece = file.read(kPieceBytes);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            throw CoreError("Cannot read file " + path.toStdString() + ": " +
                            file.errorString().toStdString());
        end = piece.isEmpty();
        bytes += piece;
        const qsizetype cut = end ? bytes.size() : bytes.lastIndexOf('\n') + 1;
        if (cut <= 0 && !end)
            continue; // a line longer than a piece: read on
        pending += QString::fromUtf8(bytes.constData(), cut);
        bytes.remove(0, cut);
        std::vector<TextBlock> blocks = SplitLibraryBlocks(pending);
        const size_t whole = end || blocks.empty() ? blocks.size() : blocks.size() - 1;
        for (size_t i = 0; i < whole; ++i)
            if (!take(blocks[i]))
                return;
        if (!end)
            pending.remove(0, CarriedFrom(pending, blocks));
    }
}

// Entry i of a run's list made into the picture as the run made it: the 1-bit cell, or
// above 1 bit the glyph's levels placed where its 1-bit cell put it (a fix's levels
// where the entry has one).
class RunCells {
  public:
    explicit RunCells(const LibRun &run) : run_(run), grey_(IsGreyRun(run)) {}

    QString Make(const QString &list, int i, WorkPicture &picture) {
        if (!grey_)
            return RenderLibChar(list, i, run_.cell, picture);
        const QString entry = CharListEntry(list, i);
        if (!renderer_) {
            renderer_ = std::make_unique<GlyphRunRenderer>(run_.cell.render);
            greyCells_ = std::make_unique<GreyCellMaker>(run_.cell);
        }
        CellShift shift;
        MakeLibCell(*renderer_, entry, run_.cell, picture, &shift);
        ImportLevels(picture, run_.cell.cellWidth, run_.cell.cellHeight, run_.cell.bpp,
                     GreyEntryLevels(*greyCells_, run_.cell, entry, shift));
        return entry;
    }

  private:
    const LibRun &run_;
    const bool grey_;
    std::unique_ptr<GlyphRunRenderer> renderer_;
    std::unique_ptr<GreyCellMaker> greyCells_;
};

} // namespace

QString PictureMismatch(const DecodedFont &decoded, WorkPicture &picture) {
    if (QString size = SizeMismatch(decoded.image, picture); !size.isEmpty())
        return size;
    if (decoded.bpp > 1)
        return LevelMismatch(decoded, picture);
    if (IsMonochromeFormat(decoded.format))
        return MonoMismatch(decoded, picture);
    if (FindFormat(decoded.format)->kind == FormatKind::Bitmap)
        return BitmapMismatch(decoded, picture);
    return TileMismatch(decoded, picture);
}

VerifyResult VerifyDocument(const Settings &settings, WorkPicture &picture,
                            const QStringList &lines) {
    const QString text = lines.join(u'\n');
    DecodeOptions options = OptionsFor(settings, picture);
    // The document's own size lines say what size it is; the picture's is the guess
    // for what they cannot say (sizes above 255, NES tiles without notes).
    options.cellIsFallback = true;
    std::vector<uint8_t> values;
    try {
        values = FlattenBytes(ReadFontText(text));
        const DecodedFont decoded = DecodeFontText(text, options);
        return Checked(values, PictureMismatch(decoded, picture));
    } catch (const CoreError &e) {
        return Checked(values, QString::fromStdString(e.what()));
    }
}

VerifyResult VerifyRecord(const Settings &settings, WorkPicture &picture,
                          const std::vector<uint8_t> &bytes) {
    try {
        const DecodedFont decoded = DecodeFontBytes(bytes, OptionsFor(settings, picture));
        return Checked(bytes, PictureMismatch(decoded, picture));
    } catch (const CoreError &e) {
        return Checked(bytes, QString::fromStdString(e.what()));
    }
}

VerifyResult VerifyFontLib(const LibRun &run, const QString &list, int entries, qint64 txtStart,
                           int bpp) {
    Settings settings = run.settings;
    settings.KernoBpp = bpp;
    const auto entryFailed = [](int i, const QString &entry, const QString &why) {
        VerifyResult failed;
        failed.ok = false;
        failed.mismatch = QStringLiteral("entry %1 ('%2'): %3").arg(i).arg(entry, why);
        return failed;
    };
    WorkPicture picture;
    RunCells cells(run);
    if (run.format == LibFormat::Bin) {
        const QByteArray file = ReadWhole(run.binPath);
        const std::vector<uint8_t> library(file.begin(), file.end());
        DecodeOptions options = OptionsFor(settings, picture);
        options.cell = QSize(run.cell.cellWidth, run.cell.cellHeight);
        size_t end = 0;
        for (int i = 1; i <= entries; ++i) {
            const QString entry = cells.Make(list, i, picture);
            std::vector<uint8_t> record;
            try {
                record = BinLibraryRecord(library, options, 0, end, &end);
            } catch (const CoreError &e) {
                return entryFailed(i, entry, QString::fromStdString(e.what()));
            }
            const VerifyResult one = VerifyRecord(settings, picture, record);
            if (!one.ok)
                return entryFailed(i, entry, one.mismatch);
        }
        if (end != library.size())
            return Checked(
                library,
                QStringLiteral("%1 bytes follow the last record").arg(library.size() - end));
        return Checked(library, QString());
    }
    // Without the run's start, its blocks are the last of the file: count them first.
    int skip = 0;
    if (txtStart < 0) {
        int count = 0;
        ForEachLibraryBlock(run.fontFileName, 0, [&count](const TextBlock &) { return ++count; });
        if (count < entries)
            return Checked({}, QStringLiteral("the library holds %1 blocks, the run made %2")
                                   .arg(count)
                                   .arg(entries));
        skip = count - entries;
    }
    uint32_t crc = 0xFFFFFFFFu;
    size_t bytes = 0;
    int seen = 0, checked = 0;
    VerifyResult failed;
    if (entries > 0)
        ForEachLibraryBlock(
            run.fontFileName, std::max<qint64>(txtStart, 0), [&](const TextBlock &block) {
                if (seen++ < skip)
                    return true;
                const int i = ++checked;
                const QString entry = cells.Make(list, i, picture);
                const VerifyResult one = VerifyDocument(settings, picture, block.text.split(u'\n'));
                if (!one.ok) {
                    failed = entryFailed(i, entry, one.mismatch);
                    return false;
                }
                const std::vector<uint8_t> blockValues = FlattenBytes(ReadFontText(block.text));
                crc = Crc32Update(crc, blockValues.data(), blockValues.size());
                bytes += blockValues.size();
                return checked < entries;
            });
    if (!failed.ok)
        return failed;
    if (checked < entries)
        return Checked({}, QStringLiteral("the library holds %1 blocks of the run, which made %2")
                               .arg(checked)
                               .arg(entries));
    VerifyResult result;
    result.bytes = bytes;
    result.crc = crc ^ 0xFFFFFFFFu;
    return result;
}
