#include "cmd_pcb.h"

#include "cli_errors.h"
#include "cli_io.h"
#include "picture/bmp_file.h"
#include "picture/work_picture.h"
#include "subcommand.h"

#include <padtrace/CPicToPCB.h>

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
    return {
        QStringLiteral("usage: kerno pcb FILE.bmp [-o FILE]"),
        QStringLiteral(""),
        QStringLiteral("Traces every horizontal run of black pixels of the picture as a PCB track"),
        QStringLiteral("and writes the PCB text file (default POS.TXT in the current folder)."),
    };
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
        throw UsageError(kWhat, QStringLiteral("no picture: give FILE.bmp"));
    return request;
}

} // namespace

int RunPcbCommand(const QStringList &args) {
    Subcommand<PcbRequest> command;
    if (!OpenSubcommand(args, SharedOptions::None, ParseRequest, Help, command))
        return 0;
    const PcbRequest &request = command.request;
    WorkPicture picture;
    LoadBmpFile(picture, request.picturePath, 0);
    const std::vector<uint8_t> packed = picture.ExportPacked();
    CPicToPCB tracer;
    if (!tracer.ExtractData(static_cast<uint32_t>(picture.Width()),
                            static_cast<uint32_t>(picture.Height()),
                            static_cast<uint32_t>(packed.size()), packed.data()))
        return ReportError(kWhat, QStringLiteral("the tracer refused the picture"), kExitFailure);
    if (!tracer.WritePcbFile(request.outputPath.toLocal8Bit().constData()))
        return ReportError(kWhat, QStringLiteral("Cannot create file %1").arg(request.outputPath),
                           kExitFailure);
    PrintLines(
        {QStringLiteral("%1: %2 tracks").arg(request.outputPath).arg(tracer.GetLinesNum() / 4)});
    return 0;
}
