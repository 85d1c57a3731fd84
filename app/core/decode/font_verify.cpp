#include "decode/font_verify.h"

#include "batch/font_lib_run.h"
#include "batch/lib_cell.h"
#include "core_error.h"
#include "decode/crc32.h"
#include "output/formats.h"
#include "output/gba_bitmap.h"
#include "picture/work_picture.h"

#include <bitweave/Matrix.h>

#include <QFile>

#include <array>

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

DecodeOptions OptionsFor(const Settings &settings, const WorkPicture &picture) {
    DecodeOptions options;
    options.format = settings.KernoFormat;
    options.compress = settings.KernoCompress;
    options.widthHeight = settings.CheckWidth;
    options.cell = QSize(picture.Width(), picture.Height());
    return options;
}

VerifyResult Checked(const std::vector<uint8_t> &bytes, QString mismatch) {
    VerifyResult result;
    result.ok = mismatch.isEmpty();
    result.mismatch = std::move(mismatch);
    result.bytes = bytes.size();
    result.crc = Crc32(bytes.data(), bytes.size());
    return result;
}

QByteArray ReadWhole(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CoreError("Cannot open file " + path.toStdString() + ": " +
                        file.errorString().toStdString());
    return file.readAll();
}

} // namespace

QString PictureMismatch(const DecodedFont &decoded, WorkPicture &picture) {
    if (QString size = SizeMismatch(decoded.image, picture); !size.isEmpty())
        return size;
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

VerifyResult VerifyFontLib(const LibRun &run, const QString &list, int entries) {
    const auto entryFailed = [](int i, const QString &entry, const QString &why) {
        VerifyResult failed;
        failed.ok = false;
        failed.mismatch = QStringLiteral("entry %1 ('%2'): %3").arg(i).arg(entry, why);
        return failed;
    };
    WorkPicture picture;
    if (run.format == LibFormat::Bin) {
        const QByteArray file = ReadWhole(run.binPath);
        const std::vector<uint8_t> library(file.begin(), file.end());
        DecodeOptions options = OptionsFor(run.settings, picture);
        options.cell = QSize(run.cell.cellWidth, run.cell.cellHeight);
        size_t end = 0;
        for (int i = 1; i <= entries; ++i) {
            const QString entry = RenderLibChar(list, i, run.cell, picture);
            std::vector<uint8_t> record;
            try {
                record = BinLibraryRecord(library, options, 0, end, &end);
            } catch (const CoreError &e) {
                return entryFailed(i, entry, QString::fromStdString(e.what()));
            }
            const VerifyResult one = VerifyRecord(run.settings, picture, record);
            if (!one.ok)
                return entryFailed(i, entry, one.mismatch);
        }
        if (end != library.size())
            return Checked(
                library,
                QStringLiteral("%1 bytes follow the last record").arg(library.size() - end));
        return Checked(library, QString());
    }
    const QString text = QString::fromUtf8(ReadWhole(run.fontFileName));
    const std::vector<TextBlock> blocks = SplitLibraryBlocks(text);
    if (static_cast<int>(blocks.size()) < entries)
        return Checked({}, QStringLiteral("the library holds %1 blocks, the run made %2")
                               .arg(blocks.size())
                               .arg(entries));
    std::vector<uint8_t> values;
    const size_t first = blocks.size() - static_cast<size_t>(entries);
    for (int i = 1; i <= entries; ++i) {
        const QString entry = RenderLibChar(list, i, run.cell, picture);
        const TextBlock &block = blocks[first + static_cast<size_t>(i - 1)];
        const VerifyResult one = VerifyDocument(run.settings, picture, block.text.split(u'\n'));
        if (!one.ok)
            return entryFailed(i, entry, one.mismatch);
        const std::vector<uint8_t> blockValues = FlattenBytes(ReadFontText(block.text));
        values.insert(values.end(), blockValues.begin(), blockValues.end());
    }
    return Checked(values, QString());
}
