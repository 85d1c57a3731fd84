#include "cmd_fix.h"

#include "cli_errors.h"
#include "cli_io.h"
#include "make_options.h"
#include "subcommand.h"

#include "fixes/fixed_glyphs.h"
#include "fixes/fixes_file.h"
#include "picture/grey_picture.h"
#include "picture/picture_file.h"
#include "picture/work_picture.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kWhat = QStringLiteral("fix");

enum class FixAction { Add, Remove, List };

// What `kerno fix` takes besides the shared options.
struct FixArgs {
    FixAction action = FixAction::List;
    QString file;        ///< the fixes file
    char32_t code = 0;   ///< add, rm: the character
    QString picturePath; ///< add: --from PICTURE
    int depth = 0;       ///< add: --depth N; 0: the picture's own
    bool help = false;
};

QStringList Help() {
    return CommandHelp(FixCommandUsage());
}

// CHAR: the character itself, or its code point as U+XXXX.
char32_t CodeFromText(const QString &text) {
    static const QRegularExpression codePoint(QStringLiteral("^[Uu]\\+([0-9A-Fa-f]{4,6})$"));
    const QRegularExpressionMatch match = codePoint.match(text);
    const QList<uint> codes = text.toUcs4();
    const uint code = match.hasMatch() ? match.captured(1).toUInt(nullptr, 16)
                                       : (codes.size() == 1 ? codes.front() : 0x110000);
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        throw UsageError(kWhat, QStringLiteral("'%1' is not one character or U+XXXX").arg(text));
    return char32_t(code);
}

FixArgs ParseRequest(const QStringList &rest) {
    FixArgs request;
    QStringList positionals;
    WalkArguments(
        kWhat, rest, request.help,
        [&rest, &request](const QString &arg, int &i) {
            if (arg == QLatin1String("--from")) {
                request.picturePath = TakeValue(rest, i);
            } else if (arg == QLatin1String("--depth")) {
                const QString value = TakeValue(rest, i);
                request.depth = value.toInt();
                if (!IsRecordDepth(request.depth) || value != QString::number(request.depth))
                    throw UsageError(arg, QStringLiteral("'%1' is not 1, 2, 4 or 8").arg(value));
            } else {
                return false;
            }
            return true;
        },
        [&positionals](const QString &arg) { positionals << arg; });
    if (request.help)
        return request;
    static const struct {
        const char *name;
        FixAction action;
        int arguments; // after the action
    } kActions[] = {
        {"add", FixAction::Add, 2}, {"rm", FixAction::Remove, 2}, {"list", FixAction::List, 1}};
    const QString action = positionals.value(0);
    int arguments = -1;
    for (const auto &a : kActions)
        if (action == QLatin1String(a.name)) {
            request.action = a.action;
            arguments = a.arguments;
        }
    if (arguments < 0)
        throw UsageError(kWhat, action.isEmpty()
                                    ? QStringLiteral("give add, rm or list")
                                    : QStringLiteral("'%1' is not add, rm or list").arg(action));
    if (positionals.size() != arguments + 1)
        throw UsageError(kWhat, arguments == 2
                                    ? QStringLiteral("%1 takes FILE and CHAR").arg(action)
                                    : QStringLiteral("list takes FILE"));
    request.file = positionals[1];
    if (arguments == 2)
        request.code = CodeFromText(positionals[2]);
    if ((request.action == FixAction::Add) == request.picturePath.isEmpty())
        throw UsageError(QStringLiteral("--from"),
                         request.action == FixAction::Add
                             ? QStringLiteral("add takes the fix from --from PICTURE")
                             : QStringLiteral("--from belongs to add"));
    if (request.depth != 0 && request.action != FixAction::Add)
        throw UsageError(QStringLiteral("--depth"), QStringLiteral("--depth belongs to add"));
    return request;
}

// The hinting a fix of `depth` is made and checked against: --hinting, else what a run
// at that depth draws with (light for grey levels, the 1-bit rendering at 1 bit).
Hinting HintingOf(const MakeOptions &options, int depth) {
    if (options.hinting)
        return *options.hinting;
    return depth > 1 ? Hinting::Light : Hinting::Mono;
}

// A fixes file that does not exist yet is empty; `add` then makes it.
FixesFile ReadOrEmpty(const QString &path, bool mayBeMissing) {
    if (mayBeMissing && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    return ReadFixesFile(path);
}

QString GlyphLabel(const GlyphFix &fix) {
    return QStringLiteral("%1 %2 x %3 at %4,%5, %6 bit%7")
        .arg(InkGlyphName(fix.code))
        .arg(fix.width)
        .arg(fix.height)
        .arg(fix.xOffset)
        .arg(fix.yOffset)
        .arg(fix.depth)
        .arg(fix.depth == 1 ? "" : "s");
}

int Add(const FixArgs &args, const MakeOptions &options) {
    FixesFile file = ReadOrEmpty(args.file, true);
    WorkPicture picture(ReadPictureFile(args.picturePath));
    if (args.depth == 1)
        picture.ToMonochrome();
    else if (args.depth > 1)
        ToGreyLevels(picture, args.depth);
    WarnOfSubstitutedFont(options, kWhat);
    const GlyphFix fix = FixFromPicture(args.code, picture, options.render,
                                        HintingOf(options, FixDepthOfPicture(picture)));
    const bool replaced = file.Find(args.code) != nullptr;
    const QString label = GlyphLabel(fix);
    file.Put(fix);
    WriteFixesFile(args.file, file);
    PrintLines({QStringLiteral("%1 %2").arg(replaced ? "replaced" : "added", label)});
    return 0;
}

int Remove(const FixArgs &args) {
    FixesFile file = ReadOrEmpty(args.file, false);
    if (!file.Remove(args.code))
        return ReportError(
            kWhat, QStringLiteral("%1 has no fix of %2").arg(args.file, CodePointName(args.code)),
            kExitFailure);
    WriteFixesFile(args.file, file);
    return 0;
}

// One line a fix: the glyph, its box, and whether it still matches the font options.
int List(const FixArgs &args, const MakeOptions &options) {
    const FixesFile file = ReadOrEmpty(args.file, false);
    InkGlyphRenderer renderer(options.render);
    QStringList lines;
    for (const GlyphFix &fix : file.fixes) {
        const Hinting hinting = HintingOf(options, fix.depth);
        renderer.SetHinting(hinting);
        const QStringList stale =
            FixStaleness(fix, FixBasisOf(options.render.font, hinting), renderer);
        lines << Printable(GlyphLabel(fix) + QStringLiteral(": ") +
                           (stale.isEmpty() ? QStringLiteral("current")
                                            : QStringLiteral("stale (%1)").arg(stale.join("; "))));
    }
    PrintLines(lines);
    return 0;
}

} // namespace

const CommandUsage &FixCommandUsage() {
    static const CommandUsage usage{
        "fix",
        "keep glyphs fixed by hand for every later run",
        "kerno fix add FILE CHAR --from PICTURE [--depth N] [options]\n"
        "kerno fix rm FILE CHAR\n"
        "kerno fix list FILE [options]",
        "Keeps the fixes file FILE: glyphs corrected by hand, one block of text per\n"
        "glyph, that kerno lib --fixes and kerno make --fixes put in place of the\n"
        "glyphs they render. Each fix remembers the font (its file's SHA-256), the\n"
        "size, the hinting and the glyph it replaced; a run reports a fix that no\n"
        "longer matches them as stale.\n"
        "\n"
        "add takes the fix from a picture of the glyph as kerno make CHAR draws it\n"
        "with the same options (the pen at the left offset, the baseline at the\n"
        "font's ascent below the top offset), typically that picture edited; its ink\n"
        "becomes the fix. CHAR is the character or its code point (U+4E2D).",
        {
            {"ACTION", "", "add, rm or list", "add rm list"},
            {"FILE", "", "the fixes file; add makes it when it does not exist"},
            {"CHAR", "", "the character, or U+XXXX"},
            {"--from", "FILE", "add: the picture of the fixed glyph (BMP, PNG, GIF, ...)"},
            {"--depth", "N",
             "add: 1, 2, 4 or 8 bits a pixel (default: the picture's\n"
             "own, 1 unless it is a levels picture)",
             "1 2 4 8"},
        },
        "list prints each fix and whether it is current or stale against the font\n"
        "options given. Options shared with kerno make (the font):",
        MakeOptionsUsage(),
    };
    return usage;
}

int RunFixCommand(const QStringList &args) {
    Subcommand<FixArgs> command;
    if (!OpenSubcommand(args, SharedOptions::Taken, ParseRequest, Help, command))
        return 0;
    switch (command.request.action) {
    case FixAction::Add:
        return Add(command.request, command.options);
    case FixAction::Remove:
        return Remove(command.request);
    case FixAction::List:
        break;
    }
    return List(command.request, command.options);
}
