#include "cmd_decode.h"

#include "base/core_error.h"
#include "base/grey_levels.h"
#include "cli_errors.h"
#include "cli_input.h"
#include "cli_io.h"
#include "decode/font_decode.h"
#include "decode/font_file_read.h"
#include "files/write_file.h"
#include "fontfile/font_sheet.h"
#include "make_options.h"
#include "subcommand.h"
#include "texts/language_all.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <limits>
#include <optional>

namespace {

const QString kWhat = QStringLiteral("decode");

struct DecodeRequest {
    QString inputPath; ///< FILE, "-" or empty: stdin
    bool hasInput = false;
    int entry = 0;                  ///< --entry N, from 1
    QString character;              ///< --char C
    bool raw = false;               ///< --raw
    std::optional<int64_t> record;  ///< --record N or --gb2312 CODE
    QString outputPath;             ///< -o FILE
    std::optional<int> bpp;         ///< --bpp N: bits a pixel of grey records (1, 2, 4, 8)
    std::optional<FontFileKind> as; ///< --as KIND: FILE is a display library's font file
    bool help = false;
};

QStringList Help() {
    return CommandHelp(DecodeCommandUsage());
}

// A number given to `option` that counts from `first` up to `last`: a record (from 0)
// or an entry (from 1).
int64_t CountFrom(const char *option, const QString &text, int first, const char *what,
                  int64_t last = std::numeric_limits<int64_t>::max()) {
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < first || n > last)
        throw UsageError(
            QLatin1String(option),
            QStringLiteral("'%1' is not %2 (from %3)").arg(text, QLatin1String(what)).arg(first));
    return n;
}

int64_t Gb2312Record(const QString &code) {
    try {
        return Gb2312RecordIndex(code);
    } catch (const CoreError &e) {
        throw UsageError(QStringLiteral("--gb2312"), QString::fromStdString(e.what()));
    }
}

FontFileKind FontFileKindOption(const QString &name) {
    if (const std::optional<FontFileKind> kind = FontFileKindNamed(name))
        return *kind;
    throw UsageError(
        QStringLiteral("--as"),
        QStringLiteral("'%1' is no font file kind; give one of %2").arg(name, FontFileKindNames()));
}

DecodeRequest ParseRequest(const QStringList &rest) {
    DecodeRequest request;
    Positional input;
    WalkArguments(kWhat, rest, QStringLiteral("input"), request.help, input,
                  [&rest, &request](const QString &arg, int &i) {
                      if (arg == QLatin1String("--entry"))
                          request.entry =
                              int(CountFrom("--entry", TakeValue(rest, i), 1, "an entry number",
                                            std::numeric_limits<int>::max()));
                      else if (arg == QLatin1String("--char"))
                          request.character = TakeValue(rest, i);
                      else if (arg == QLatin1String("--raw"))
                          request.raw = true;
                      else if (arg == QLatin1String("--record"))
                          request.record =
                              CountFrom("--record", TakeValue(rest, i), 0, "a record number");
                      else if (arg == QLatin1String("--gb2312"))
                          request.record = Gb2312Record(TakeValue(rest, i));
                      else if (arg == QLatin1String("-o"))
                          request.outputPath = TakeValue(rest, i);
                      else if (arg == QLatin1String("--as"))
                          request.as = FontFileKindOption(TakeValue(rest, i));
                      else
                          return false;
                      return true;
                  });
    request.inputPath = input.value;
    request.hasInput = input.given;
    if (request.record && !request.raw)
        throw UsageError(kWhat,
                         QStringLiteral("--record and --gb2312 read a BIN library: add --raw"));
    if (request.raw && (request.entry > 0 || !request.character.isEmpty()))
        throw UsageError(kWhat, QStringLiteral("--entry and --char pick a block of text, not of "
                                               "--raw bytes"));
    return request;
}

QByteArray ImageFormatFor(const QString &path, int bpp) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pbm") && bpp > 1)
        throw UsageError(QStringLiteral("-o"),
                         QStringLiteral("'%1': a .pbm holds black and white only; write grey "
                                        "levels to .png or .bmp")
                             .arg(path));
    if (suffix == QLatin1String("png") || suffix == QLatin1String("bmp") ||
        suffix == QLatin1String("pbm"))
        return suffix.toLatin1();
    throw UsageError(QStringLiteral("-o"),
                     QStringLiteral("'%1': the name must end .png, .bmp or .pbm").arg(path));
}

// Encoded in memory, then written through the safe replacement: the old file
// stays when anything fails, a device is written in place, a link stays a link.
void WriteImage(const QImage &image, const QString &path, int bpp) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, ImageFormatFor(path, bpp));
    if (!writer.write(image))
        throw CoreError("Cannot create file " + path.toStdString() + ": " +
                        writer.errorString().toStdString());
    ReplaceFile(path, bytes);
}

// The depth: --bpp, else the settings' KernoBpp where the format keeps one (the
// horizontal formats); a --bpp the format cannot hold is a usage error.
int DepthOf(const DecodeRequest &request, const Settings &settings) {
    if (!request.bpp)
        return DepthFault(settings.KernoFormat, settings.KernoBpp).isEmpty() ? settings.KernoBpp
                                                                             : 1;
    const QString fault = DepthFault(settings.KernoFormat, *request.bpp);
    if (!fault.isEmpty())
        throw UsageError(QStringLiteral("--bpp"), fault);
    return *request.bpp;
}

DecodeOptions OptionsFrom(const MakeOptions &options, const DecodeRequest &request) {
    DecodeOptions decode;
    decode.format = options.settings.KernoFormat;
    decode.compress = options.settings.KernoCompress;
    decode.widthHeight = options.settings.CheckWidth;
    decode.bpp = DepthOf(request, options.settings);
    if (!options.render.autoSize)
        decode.cell = QSize(options.render.width, options.render.height);
    return decode;
}

DecodedFont Decode(const DecodeRequest &request, const DecodeOptions &options,
                   const QByteArray &input) {
    if (request.raw) {
        std::vector<uint8_t> bytes(input.begin(), input.end());
        if (request.record)
            bytes = BinLibraryRecord(bytes, options, *request.record);
        return DecodeFontBytes(bytes, options);
    }
    const QString text =
        PickLibraryBlock(QString::fromUtf8(input), request.entry, request.character);
    return DecodeFontText(text, options);
}

// A font file takes --char and -o (its sheet) but none of what picks or shapes records.
void CheckFontFileRequest(const DecodeRequest &request) {
    const QString option = request.as ? QStringLiteral("--as") : kWhat;
    if (request.raw || request.record || request.entry > 0)
        throw UsageError(option, QStringLiteral("a font file is read whole: --raw, --record, "
                                                "--gb2312 and --entry do not apply; --char C "
                                                "picks a glyph"));
    if (request.bpp)
        throw UsageError(QStringLiteral("--bpp"), QStringLiteral("a font file says its own depth"));
    const QString suffix = QFileInfo(request.outputPath).suffix().toLower();
    if (!request.outputPath.isEmpty() && suffix != QLatin1String("png") &&
        suffix != QLatin1String("bmp"))
        throw UsageError(QStringLiteral("-o"),
                         QStringLiteral("'%1': a font file's sheet is written to .png or .bmp")
                             .arg(request.outputPath));
    if (!request.character.isEmpty() && request.character.toUcs4().size() != 1)
        throw UsageError(QStringLiteral("--char"),
                         QStringLiteral("'%1' is not one character").arg(request.character));
}

// The font file read back: its glyphs (or the one of --char) drawn as text, or as a
// sheet into -o.
int RunFontFileDecode(const DecodeRequest &request, FontFileKind kind, const QByteArray &input) {
    const bool standardInput =
        request.inputPath.isEmpty() || request.inputPath == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("standard input") : request.inputPath;
    DisplayFont font = ReadFontFile(kind, name, input);
    const QString summary = FontFileSummary(font);
    if (!request.character.isEmpty()) {
        const char32_t code = request.character.toUcs4().front();
        const DisplayGlyph *glyph = font.Find(code);
        if (!glyph)
            throw CoreError(name.toStdString() + ": the font has no glyph for " +
                            InkGlyphName(code).toStdString());
        font.glyphs = {*glyph};
    }
    if (!request.outputPath.isEmpty()) {
        WriteImage(FontSheet(font), request.outputPath, 8);
        PrintLines({summary, QStringLiteral("sheet of %1 glyph%2: %3")
                                 .arg(qulonglong(font.glyphs.size()))
                                 .arg(font.glyphs.size() == 1 ? "" : "s")
                                 .arg(request.outputPath)});
        return 0;
    }
    QStringList lines{summary};
    for (const DisplayGlyph &glyph : font.glyphs)
        lines << QString() << DrawFontFileGlyph(glyph, font.bpp);
    PrintLines(lines);
    return 0;
}

} // namespace

const CommandUsage &DecodeCommandUsage() {
    static const CommandUsage usage{
        "decode",
        "font data back to a picture",
        "kerno decode [FILE | -] [options] [-o OUT.png|OUT.bmp|OUT.pbm]",
        "Reads font data back into a picture: a document as kerno make, Copy All\n"
        "or Export print it (C or assembler; its W&H and compression lines are\n"
        "read), a block of a TXT library, plain hex (0x3C, 3CH, $3C, 3C), or the\n"
        "raw bytes of a BIN library. Without -o the glyph is drawn with # and .\n"
        "A display library's font file (LVGL C or binary, u8g2, vlw, ThingPulse) is\n"
        "found by its content, or by --as: each glyph is drawn with its box,\n"
        "offsets and advance, grey levels with .:-=+*%@#; -o writes its sheet.",
        {
            {"FILE | -", "", "the input (default: standard input)"},
            {"--entry", "N", "block N (from 1) of a TXT library or export file"},
            {"--char", "C", "the block of a TXT library headed /* C */, or a font file's glyph"},
            {"--raw", "", "FILE holds raw bytes (a BIN library or one record)"},
            {"--record", "N", "record N (from 0) of a BIN library of --cell cells"},
            {"--gb2312", "CODE", "the record of a GB2312 code (B0A1) in a GB2312 library"},
            {"-o", "FILE", "write the picture; the name ends .png, .bmp or .pbm"},
            {"--as", "KIND", "FILE is a font file: lvgl, lvgl-bin, u8g2, vlw or thingpulse"},
        },
        "How the bytes were made, as for kerno make: --format, --compress, --cell\n"
        "WxH (where the data carries no size), and --no-wh for plain hex without\n"
        "the W&H record (the settings' W&H choice applies to plain hex otherwise).",
        MakeOptionsUsage(),
    };
    return usage;
}

int RunDecodeCommand(const QStringList &args) {
    LanguageAll texts;
    const MakeOptions options = ParseMakeOptions(args, texts);
    RefuseLvglOnlyDepth(options);
    DecodeRequest request = ParseRequest(options.rest);
    if (options.bppGiven)
        request.bpp = options.givenBpp;
    if (request.help) {
        PrintLines(Help());
        return 0;
    }
    if (request.as) { // usage errors before any work
        CheckFontFileRequest(request);
        return RunFontFileDecode(request, *request.as, ReadInput(request.inputPath));
    }
    const DecodeOptions decodeOptions = OptionsFrom(options, request);
    if (!request.outputPath.isEmpty()) // a wrong name is a usage error before any work
        ImageFormatFor(request.outputPath, decodeOptions.bpp);
    const QByteArray input = ReadInput(request.inputPath);
    if (!request.raw)
        if (const std::optional<FontFileKind> kind = DetectFontFile(request.inputPath, input)) {
            CheckFontFileRequest(request);
            return RunFontFileDecode(request, *kind, input);
        }
    const DecodedFont decoded = Decode(request, decodeOptions, input);
    if (!request.outputPath.isEmpty()) {
        WriteImage(decoded.image, request.outputPath, decoded.bpp);
        PrintLines({decoded.Summary()});
        return 0;
    }
    PrintLines(QStringList{decoded.Summary()} + DrawDecoded(decoded));
    return 0;
}
