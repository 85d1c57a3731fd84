#include "cmd_make.h"

#include "base/core_error.h"
#include "base/source_date.h"
#include "batch/ink_glyph.h"
#include "cli_errors.h"
#include "cli_io.h"
#include "cli_verify.h"
#include "decode/font_verify.h"
#include "fixes/fixed_glyphs.h"
#include "fixes/fixes_file.h"
#include "fontsource/source_text.h"
#include "make_options.h"
#include "make_picture.h"
#include "output/conversion.h"
#include "output/export_file.h"
#include "picture/picture_file.h"
#include "picture/work_picture.h"
#include "subcommand.h"
#include "texts/language_all.h"

#include <algorithm>

namespace {

const QString kWhat = QStringLiteral("make");

// What `kerno make` takes besides the shared options.
struct MakeRequest {
    QString text; ///< the character input; rendered unless a picture is given
    bool hasText = false;
    QString picturePath; ///< --picture FILE
    QString outputPath;  ///< -o FILE, else stdout
    QString exportPath;  ///< --export FILE
    bool verify = false; ///< --verify: decode the document and compare it with the picture
    QString fixesPath;   ///< --fixes FILE: a glyph fixed by hand replaces the rendered one
    bool help = false;
};

QStringList Help() {
    return CommandHelp(MakeCommandUsage());
}

MakeRequest ParseRequest(const QStringList &rest) {
    MakeRequest request;
    Positional text;
    WalkArguments(kWhat, rest, QStringLiteral("TEXT"), request.help, text,
                  [&rest, &request](const QString &arg, int &i) {
                      if (arg == QLatin1String("--picture"))
                          request.picturePath = TakeValue(rest, i);
                      else if (arg == QLatin1String("-o"))
                          request.outputPath = TakeValue(rest, i);
                      else if (arg == QLatin1String("--export"))
                          request.exportPath = TakeValue(rest, i);
                      else if (arg == QLatin1String("--verify"))
                          request.verify = true;
                      else if (arg == QLatin1String("--fixes"))
                          request.fixesPath = TakeValue(rest, i);
                      else
                          return false;
                      return true;
                  });
    request.text = text.value;
    request.hasText = text.given;
    if (!request.fixesPath.isEmpty() && !request.picturePath.isEmpty())
        throw UsageError(
            QStringLiteral("--fixes"),
            QStringLiteral("fixes replace rendered glyphs; --picture is taken as it is"));
    if (!request.help && !request.hasText && request.picturePath.isEmpty())
        throw UsageError(kWhat,
                         QStringLiteral("nothing to convert: give a TEXT or --picture FILE"));
    return request;
}

// The text from the fonts given: each character from the first font that has it (a
// bitmap font's own pixels, an outline font as the rasteriser draws it); a character no
// font has is left out and named.
void RenderFromSources(const MakeRequest &request, MakeOptions &options, WorkPicture &picture) {
    const std::vector<GlyphSource> sources = OpenFontSources(options);
    const std::shared_ptr<const SourceTextDrawer> drawer = MakeSourceDrawer(sources);
    if (!drawer) {
        WarnOfSubstitutedFont(options, kWhat);
        RenderText(request.text, options.render, picture);
        return;
    }
    std::vector<char32_t> missing;
    drawer->Draw(request.text, options.render, picture, missing);
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    QStringList names;
    for (const GlyphSource &source : sources)
        names << source.name;
    for (const char32_t code : missing)
        ReportError(kWhat,
                    QStringLiteral("warning: no font has %1 (%2), left out")
                        .arg(InkGlyphName(code), names.join(QStringLiteral(", "))),
                    0);
}

// The working picture and the state the window would have before "Make font data".
OutputState TakePicture(const MakeRequest &request, MakeOptions &options, WorkPicture &picture) {
    OutputState state;
    state.NameOfKerno = options.settings.NameOfKerno;
    state.InputText = request.text;
    // Every run converts a source of its own: when the counter is saved it advances, as
    // the window's does for each new source, so documents appended to one export file
    // keep unique names.
    state.NewSource = options.save;
    if (options.Bpp() > 1) { // grey levels: the picture's luminance or the glyphs' coverage
        if (request.picturePath.isEmpty()) {
            // A font file is opened (registered) first; coverage comes from one outline font.
            if (NeedsSourceDrawer(OpenFontSources(options)))
                throw UsageError(QStringLiteral("--bpp"),
                                 QStringLiteral("grey levels are drawn from one outline font; a "
                                                "bitmap font or fonts merged make 1-bit data"));
            WarnOfSubstitutedFont(options, kWhat);
        }
        LoadOrRenderLevels(request.text, request.picturePath, options, options.Bpp(), picture);
        if (!request.picturePath.isEmpty()) {
            state.SourceName = request.picturePath;
            state.NewSource = true;
        }
    } else if (!request.picturePath.isEmpty()) {
        LoadPictureFile(picture, request.picturePath, options.settings.KernoFormat);
        state.SourceName = request.picturePath;
        state.NewSource = true;
    } else {
        // After start-up the window's picture is monochrome; renderings keep that form.
        QImage mono(1, 1, QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        picture.SetImage(mono);
        RenderFromSources(request, options, picture);
    }
    return state;
}

void Deliver(const MakeRequest &request, const FontDocument &doc, int txtFormat) {
    if (!request.outputPath.isEmpty())
        WriteLinesToFile(request.outputPath, doc.lines);
    else
        PrintLines(doc.lines);
    if (!request.exportPath.isEmpty())
        DoToFile(request.exportPath, doc.state.SourceName, doc.lines, txtFormat);
}

} // namespace

const CommandUsage &MakeCommandUsage() {
    static const CommandUsage usage{
        "make",
        "font data of one character or picture, as \"Make font data\"",
        "kerno make [TEXT] [--picture FILE] [options]",
        "Renders TEXT (or takes the picture) and prints its font data document.\n"
        "Options override the settings file, which is only read unless --save.",
        {
            {"TEXT", "", "the character (or text) to render; with --picture only quoted"},
            {"--picture", "FILE",
             "convert this picture (BMP, PNG, GIF, JPEG, ...); TEXT is then only quoted"},
            {"-o", "FILE", "write the document to FILE instead of stdout"},
            {"--export", "FILE", "also append it to FILE, as Export does (CR LF)"},
            {"--verify", "",
             "decode the document, compare it with the picture and\n"
             "print the CRC-32 of its bytes; nothing is written\n"
             "on a mismatch"},
            {"--fixes", "FILE",
             "when TEXT is one character fixed by hand in FILE\n"
             "(kerno fix), the fix replaces its rendering; says\n"
             "whether it was applied and whether it is stale"},
        },
        "",
        MakeOptionsUsage(),
    };
    return usage;
}

int RunMakeCommand(const QStringList &args) {
    Subcommand<MakeRequest> command;
    if (!OpenSubcommand(args, SharedOptions::Taken, ParseRequest, Help, command))
        return 0;
    LanguageAll &texts = command.texts;
    MakeOptions &options = command.options;
    RefuseLvglOnlyDepth(options);
    const MakeRequest &request = command.request;
    WorkPicture picture;
    const OutputState state = TakePicture(request, options, picture);
    if (picture.Width() == 0 && picture.Height() == 0)
        return ReportError(kWhat, QStringLiteral("the picture is empty (0 x 0)"), kExitFailure);
    if (!request.fixesPath.isEmpty()) {
        FixTarget target; // the picture is drawn at the output's depth and hinting
        target.depth = options.Bpp();
        target.hinting = options.GlyphHinting();
        ReportError(kWhat,
                    ApplyFixToRendering(ReadFixesFile(request.fixesPath), request.text,
                                        options.render, target, picture)
                        .Line(),
                    0);
    }
    const FontDocument doc = OutputFont({options.settings, state, texts, DocumentTime()}, picture);
    if (!doc.error.isEmpty())
        return ReportError(kWhat, doc.error, kExitFailure);
    WarnOfShortenedValues(doc.warnings, kWhat);
    if (request.verify &&
        ReportVerification(kWhat, VerifyDocument(options.settings, picture, doc.lines)) != 0)
        return kExitFailure;
    Deliver(request, doc, options.settings.TxtFormat);
    if (options.save) {
        options.settings.NameOfKerno = doc.state.NameOfKerno;
        SaveSettings(options.settingsPath, options.settings);
    }
    return 0;
}
