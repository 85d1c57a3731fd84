/*
 * Runs the configured C compiler, and sometimes the program it builds, over generated text, and
 * checks assembler text line by line against a fixed pattern set. CheckC and CompileC both write
 * the source into the given directory first and then hand the command to Execute. Execute merges
 * the child's stdout and stderr and counts only a normal exit with code 0 as success. CheckC
 * either stops at a syntax check or links the source with the firmware decoder and runs it.
 * CompileC stops at an object file and uses stricter warnings plus the caller's flags.
 */
#include "source_checks.h"

#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Waits at most 120000 ms (two minutes). A child that never starts also makes waitForFinished
// return false, so the message then carries errorString instead of any output.
SourceCheck Execute(const QString &program, const QStringList &args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(120000))
        return {false, program + QStringLiteral(" did not finish: ") + process.errorString()};
    // A crashed child fails even when its reported exit code is 0. Because the channels are
    // merged, the returned text interleaves warnings and printed output in the order the child
    // wrote them.
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {ok, QString::fromUtf8(process.readAll())};
}

} // namespace

SourceCheck CheckC(const QString &dir, const QString &name, const QByteArray &source, bool run) {
    const QString path = QDir(dir).filePath(name);
    if (!WriteFileBytes(path, source))
        return {false, QStringLiteral("cannot write ") + path};
    const QString firmware = QStringLiteral(RUNEPLOT_FIRMWARE_DIR);
    // Both paths share this flag list. The run path appends the output name, the source and the
    // decoder's .c file so that the two link into one program.
    QStringList args = {"-std=c99", "-Wall", "-Werror", "-Dcode=", "-I", firmware};
    if (!run)
        return Execute(QStringLiteral(RUNEPLOT_C_COMPILER), args << "-fsyntax-only" << path);
    const QString program = path + QStringLiteral(".run");
    args << "-o" << program << path << firmware + QStringLiteral("/runeplot_font.c");
    const SourceCheck built = Execute(QStringLiteral(RUNEPLOT_C_COMPILER), args);
    if (!built.ok)
        return built;
    // This is reached only after a successful build, so ok now reflects the built program's own
    // exit code.
    return Execute(program, {});
}

SourceCheck CompileC(const QString &dir, const QString &name, const QByteArray &source,
                     const QStringList &extraArgs) {
    const QString path = QDir(dir).filePath(name);
    if (!WriteFileBytes(path, source))
        return {false, QStringLiteral("cannot write ") + path};
    // extraArgs come before the source path, so -D definitions are in force for it. Unlike CheckC,
    // -Wextra is added and no -Dcode= is given.
    const QStringList args =
        QStringList{
            "-std=c99", "-Wall", "-Wextra", "-Werror", "-c", "-o", path + QStringLiteral(".o")}
        << extraArgs << path;
    return Execute(QStringLiteral(RUNEPLOT_C_COMPILER), args);
}

QStringList AssemblerLineErrors(const QStringList &lines) {
    // The patterns are built once and shared across calls. A label must begin in the first column.
    // Each DB item is 0 plus exactly two upper-case hex digits plus H, and each DW item takes four
    // digits, so "03CH" passes while "3CH" and "03ch" fail. A trailing comma is accepted.
    static const QRegularExpression blank(QStringLiteral("^\\s*$"));
    static const QRegularExpression label(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*:\\s*(;.*)?$"));
    static const QRegularExpression comment(QStringLiteral("^\\s*;.*$"));
    static const QRegularExpression bytes(
        QStringLiteral("^\\s*DB\\s+0[0-9A-F]{2}H(\\s*,\\s*0[0-9A-F]{2}H)*\\s*,?\\s*(;.*)?$"));
    static const QRegularExpression words(
        QStringLiteral("^\\s*DW\\s+0[0-9A-F]{4}H(\\s*,\\s*0[0-9A-F]{4}H)*\\s*,?\\s*(;.*)?$"));
    QStringList errors;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const bool fine = blank.match(line).hasMatch() || label.match(line).hasMatch() ||
                          comment.match(line).hasMatch() || bytes.match(line).hasMatch() ||
                          words.match(line).hasMatch();
        if (!fine)
            errors << QStringLiteral("line %1: %2").arg(i + 1).arg(line);
    }
    return errors;
}
