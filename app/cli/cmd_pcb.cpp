#include "cmd_pcb.h"

#include "base/core_error.h"
#include "cli_errors.h"
#include "cli_io.h"
#include "files/write_file.h"
#include "picture/picture_file.h"
#include "picture/work_picture.h"
#include "subcommand.h"

#include <padtrace/CPicToPCB.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>

namespace {

const QString kWhat = QStringLiteral("pcb");
// Where the tracer writes when no -o is given: its own fixed file name.
const QString kDefaultOutput = QStringLiteral("POS.TXT");

struct PcbRequest {
    QString picturePath;
    QString outputPath = kDefaultOutput;
    bool help = false;
};

QStringList Help() {
    return CommandHelp(PcbCommandUsage());
}

PcbRequest ParseRequest(const QStringList &args) {
    PcbRequest request;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            request.help = true;
        } else if (arg == QLatin1String("-o")) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("-o"), QStringLiteral("a value is missing"));
            request.outputPath = args[++i];
        } else if (arg.startsWith(u'-')) {
            throw UsageError(kWhat, QStringLiteral("unknown option '%1'").arg(arg));
        } else if (!request.picturePath.isEmpty()) {
            throw UsageError(kWhat, QStringLiteral("more than one picture ('%1')").arg(arg));
        } else {
            request.picturePath = arg;
        }
    }
    if (!request.help && request.picturePath.isEmpty())
        throw UsageError(kWhat, QStringLiteral("no picture: give FILE"));
    return request;
}

// The tracer writes its text to a private file; the target is then replaced like every
// other output (a device or FIFO written in place, a symlink kept, the old file kept on
// failure, the system's reason in the message).
QByteArray PcbText(const CPicToPCB &tracer, const QString &outputPath) {
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("tracks.txt"));
    errno = 0;
    if (!scratch.isValid() || !tracer.WritePcbFile(QFile::encodeName(path).constData()))
        throw CoreError(QStringLiteral("Cannot create file %1: %2")
                            .arg(outputPath, errno != 0 ? SystemReason(errno)
                                                        : QStringLiteral("the tracer failed"))
                            .toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CoreError(QStringLiteral("Cannot create file %1: %2")
                            .arg(outputPath, file.errorString())
                            .toStdString());
    return file.readAll();
}

} // namespace

const CommandUsage &PcbCommandUsage() {
    static const CommandUsage usage{
        "pcb",
        "PCB tracks of the black pixels of a picture",
        "kerno pcb FILE [-o FILE]",
        "Traces every horizontal run of black pixels of the picture as a PCB track\n"
        "and writes the PCB text file (default POS.TXT in the current folder).\n"
        "FILE is a BMP, PNG, GIF, JPEG or other picture file.",
        {
            {"FILE", "", "the picture"},
            {"-o", "FILE", "write the PCB text file to FILE instead of POS.TXT"},
        },
        "",
        {},
    };
    return usage;
}

int RunPcbCommand(const QStringList &args) {
    Subcommand<PcbRequest> command;
    if (!OpenSubcommand(args, SharedOptions::None, ParseRequest, Help, command))
        return 0;
    const PcbRequest &request = command.request;
    WorkPicture picture;
    LoadPictureFile(picture, request.picturePath, 0);
    const std::vector<uint8_t> packed = picture.ExportPacked();
    CPicToPCB tracer;
    if (!tracer.ExtractData(static_cast<uint32_t>(picture.Width()),
                            static_cast<uint32_t>(picture.Height()),
                            static_cast<uint32_t>(packed.size()), packed.data()))
        return ReportError(kWhat, QStringLiteral("the tracer refused the picture"), kExitFailure);
    ReplaceFile(request.outputPath, PcbText(tracer, request.outputPath));
    PrintLines(
        {QStringLiteral("%1: %2 tracks").arg(request.outputPath).arg(tracer.GetLinesNum() / 4)});
    return 0;
}
