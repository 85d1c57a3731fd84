// kerno's files under faults: a full disk, stdout that cannot be written, special files,
// links, missing folders, hostile input and messages that name the option or file.
#include "kerno_run.h"

#include <QThread>

#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Adds RunWith to the shared fixture, for runs whose child process needs limits or a standard
// output that Run does not set up.
struct KernoFiles : KernoTest {
    // Runs kerno with stdout sent to `stdoutFile` (when given) and `childSetup` run in the
    // child before it starts.
    KernoRun RunWith(QStringList args, const std::function<void()> &childSetup,
                     const QString &stdoutFile = QString()) {
        // Every command but pcb gets the fixture's settings file right after the command name.
        if (args[0] != "pcb") {
            args.insert(1, "--settings");
            args.insert(2, settings);
        }
        QProcess process;
        process.setWorkingDirectory(dir.path());
        // Standard output goes to this file, e.g. /dev/full, so kerno's own writes to it meet that
        // file's errors.
        if (!stdoutFile.isEmpty())
            process.setStandardOutputFile(stdoutFile);
        // Qt runs the modifier in the child after fork and before exec, so any limit it sets binds
        // kerno alone and not the test.
        if (childSetup)
            process.setChildProcessModifier(childSetup);
        const KernoOutcome outcome = RunKerno(process, args);
        // A run that does not finish is a failure, but its codes are still returned for the
        // caller's checks.
        EXPECT_TRUE(outcome.finished);
        return {outcome.exitCode, outcome.out, outcome.err};
    }

    void Put(const QString &path, const QByteArray &bytes) {
        ASSERT_TRUE(WriteFileBytes(path, bytes));
    }
};

// Writes beyond 10 bytes fail with EFBIG, as on a full disk.
void FullDisk() {
    // Ignoring SIGXFSZ turns a write past the limit into an EFBIG error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 10 bytes, so the child cannot raise the limit again.
    rlimit limit{10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(KernoFiles, FullDiskLeavesEveryOldFileAsItWas) {
    // The picture pcb reads; only the size of files written is limited, not reading.
    const QString picture = Bmp("glyph.bmp", 8, 8, {{1, 1}, {2, 2}});
    const QString target = dir.filePath("target");
    const struct {
        const char *name;
        QStringList args;
        QString file;
    } cases[] = {
        {"make -o", {"make", "A", "--cell", "8x8", "-o", target}, target},
        {"lib --bin", {"lib", "--chars", "AB", "--cell", "8x8", "--bin", target}, target},
        {"pcb -o", {"pcb", picture, "-o", target}, target},
        {"make --save", {"make", "A", "--cell", "8x8", "--save"}, settings},
    };
    for (const auto &c : cases) {
        // Each output starts as nine old bytes, under the 10-byte limit, so only a write of the
        // new output could change them.
        Put(c.file, "old bytes");
        const KernoRun run = RunWith(c.args, FullDisk);
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.err.toStdString();
        // The path may appear quoted in the message, so both forms are accepted.
        EXPECT_TRUE(run.err.contains(c.file + ": File too large") ||
                    run.err.contains(c.file + "\": File too large"))
            << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(FileBytes(c.file), "old bytes") << c.name;
        // A file whose name contains "target." would be a temporary copy left beside the target;
        // hidden files are listed too.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter("target.").size(),
                  0)
            << c.name << ": a temporary file was left";
    }
}

TEST_F(KernoFiles, StdoutThatCannotBeWrittenIsAFailure) {
    // /dev/full fails every write with ENOSPC, which kerno must report as a failure of standard
    // output.
    const KernoRun full = RunWith({"make", "A", "--cell", "8x8"}, nullptr, "/dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "kerno: standard output: No space left on device\n");
    const QString redirect = dir.filePath("redirect.c");
    // Standard output here is a regular file under the 10-byte limit, so the write fails with
    // EFBIG instead.
    const KernoRun cut = RunWith({"make", "A", "--cell", "8x8"}, FullDisk, redirect);
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_TRUE(cut.err.contains("File too large")) << cut.err.toStdString();
}

TEST_F(KernoFiles, FifosDevicesAndLinksAreNeverReplaced) {
    const QString fifo = dir.filePath("pipe.c");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO for writing blocks until a reader opens it, so the reader runs on its own
    // thread, started before kerno.
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            received = f.readAll();
    });
    EXPECT_EQ(Run({"make", "A", "--cell", "8x8", "-o", fifo}).exitCode, 0);
    reader.join();
    // The output arrived through the FIFO rather than in a new file put in its place.
    EXPECT_TRUE(received.startsWith("unsigned char code Bmp001[]=\n"));
    struct stat info;
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &info), 0);
    // lstat does not follow links, so this checks that the FIFO itself is still there.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    Put(dir.filePath("real.bin"), "old");
    // link.bin points at real.bin; the library must be written through the link.
    ASSERT_TRUE(QFile::link(dir.filePath("real.bin"), dir.filePath("link.bin")));
    EXPECT_EQ(
        Run({"lib", "--chars", "AB", "--cell", "8x8", "--bin", dir.filePath("link.bin")}).exitCode,
        0);
    EXPECT_TRUE(QFileInfo(dir.filePath("link.bin")).isSymLink());
    // Two characters in 8x8 cells at 8 bytes each land in real.bin, while link.bin stays a link.
    EXPECT_EQ(FileBytes(dir.filePath("real.bin")).size(), 2 * 8);

    // The FIFO and link checks above still count when the test is skipped here.
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const QString null = dir.filePath("null");
    // Major 1 and minor 3 are the null device's numbers on Linux, so writes to it are discarded.
    ASSERT_EQ(mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    // Both make and pcb must write into the device and leave it a device.
    for (const QStringList &args : {QStringList{"make", "A", "-o", null},
                                    QStringList{"pcb", Bmp("p.bmp", 4, 4, {{0, 0}}), "-o", null}})
        EXPECT_EQ(Run(args).exitCode, 0) << args.join(' ').toStdString();
    ASSERT_EQ(lstat(QFile::encodeName(null).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// True once the process holds a file open in `folder` that has no name there: a library
// being written to an unnamed temporary file.
bool WritesUnnamedFile(qint64 pid, const QString &folder) {
    // Each entry of /proc/<pid>/fd is a link to an open file; Linux adds " (deleted)" to a file
    // that no longer has a name.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System)) {
        // readlink writes at most 4096 bytes and no terminating NUL, so only `length` bytes are
        // used; a failed call returns -1 and gives an empty link.
        char target[4096];
        const ssize_t length =
            readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        const QByteArray link(target, length > 0 ? int(length) : 0);
        if (link.startsWith(QFile::encodeName(folder) + "/") && link.endsWith(" (deleted)"))
            return true;
    }
    return false;
}

// A BIN run ended by each signal: SIGINT, SIGTERM and SIGHUP stop it after the entry in
// progress with the finished records in place and exit 128 + the signal; SIGKILL leaves
// the old library. No temporary file is left either way.
TEST_F(KernoFiles, RunEndedBySignalsLeavesNoTemporaryFile) {
    const QString bin = dir.filePath("gb2312.dat");
    // The folder's entries before any run, compared after each signal to find leftovers.
    const QStringList before =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        const std::string name = strsignal(signal);
        Put(bin, "old library");
        QProcess process;
        process.setWorkingDirectory(dir.path());
        // The whole GB2312 set in 16x16 cells runs long enough to be stopped part way.
        StartKerno(process,
                   {"lib", "--settings", settings, "--gb2312", "--bin", bin, "--cell", "16x16"});
        ASSERT_TRUE(process.waitForStarted());
        // Polls every 10 ms, for up to about 60 s, until the unnamed library file is open or kerno
        // has stopped running.
        for (int i = 0; i < 6000 && !WritesUnnamedFile(process.processId(), dir.path()) &&
                        process.state() == QProcess::Running;
             ++i)
            QThread::msleep(10);
        // A further 200 ms lets some entries be written before the signal.
        QThread::msleep(200);
        ::kill(pid_t(process.processId()), signal);
        // Up to 10 minutes, since a stopped run still finishes the entry in progress.
        ASSERT_TRUE(process.waitForFinished(600000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // A run that completed before the signal shows nothing, so the test is skipped rather than
        // failed.
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            GTEST_SKIP() << "the run ended before the signal";
        if (signal == SIGKILL) {
            // SIGKILL cannot be caught, so the process ends as a crash and the old file must
            // remain.
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(FileBytes(bin), "old library");
        } else {
            EXPECT_EQ(process.exitCode(), 128 + signal) << name << ": " << err.toStdString();
            const QRegularExpressionMatch match =
                QRegularExpression("stopped after (\\d+) of 8178 entries").match(err);
            ASSERT_TRUE(match.hasMatch()) << name << ": " << err.toStdString();
            // A 16x16 entry is 2 bytes a row times 16 rows, or 32 bytes, so a run stopped after n
            // entries leaves n times 32 bytes.
            EXPECT_EQ(FileBytes(bin).size(), match.captured(1).toInt() * 32) << name;
        }
        QStringList after =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // The library itself may be new; any other change is a leftover file.
        after.removeAll("gb2312.dat");
        EXPECT_EQ(after, before) << name;
    }
}

// A BIN library and its header are replaced together or not at all: a header that cannot
// be written (its folder missing or not writable, the disk full) leaves both old files.
TEST_F(KernoFiles, LibraryStaysWhenItsHeaderCannotBeWritten) {
    const QString bin = dir.filePath("lib.bin");
    const QString header = dir.filePath("lib.h");
    // With mode 0500 the folder can be read and entered but not written into.
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString locked = dir.filePath("locked/lib.h");
    ASSERT_EQ(chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0500), 0);
    const auto limit = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit bytes{64, 64}; // the library's 16 bytes fit, the header does not
        setrlimit(RLIMIT_FSIZE, &bytes);
    };
    const struct {
        const char *name;
        QString header;
        std::function<void()> setup;
        QString reason;
    } cases[] = {
        {"missing folder", dir.filePath("no/lib.h"), nullptr, "does not exist"},
        {"full disk", header, limit, "File too large"},
        {"read-only folder", locked, nullptr, "Permission denied"},
    };
    for (const auto &c : cases) {
        if (geteuid() == 0 && c.header == locked)
            continue; // root writes into any folder
        Put(bin, "old library");
        Put(header, "old header");
        // Each case breaks only the header: its folder is missing, the disk limit is hit, or its
        // folder is read-only.
        const KernoRun run = RunWith(
            {"lib", "--chars", "AB", "--cell", "8x8", "--bin", bin, "--header", c.header}, c.setup);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        // The message must name the header's path and the system's reason.
        EXPECT_TRUE(run.err.contains(c.header) && run.err.contains(c.reason))
            << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(FileBytes(bin), "old library") << c.name;
        EXPECT_EQ(FileBytes(header), "old header") << c.name;
        // No temporary file with ".lib." in its name may remain in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".lib."),
                  QStringList())
            << c.name;
    }
    // Gives back write permission so the test folder can be removed afterwards.
    chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0700);
}

// Two TXT runs into one export file at once: each run's header and blocks stay together.
TEST_F(KernoFiles, ConcurrentTxtRunsDoNotInterleave) {
    const QString txt = dir.filePath("shared.c");
    const QString latin = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const QString greek = QString::fromUtf8("ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψω");
    QProcess runs[2];
    // Each list is doubled: 52 Latin and 48 Greek letters become 104 and 96 entries.
    const QString lists[2] = {latin + latin, greek + greek};
    for (int i = 0; i < 2; ++i) {
        runs[i].setWorkingDirectory(dir.path());
        // Both runs start before either is waited for, so they write shared.c at the same time.
        StartKerno(runs[i], {"lib", "--settings", settings, "--chars", lists[i], "--txt", txt,
                             "--cell", "8x8", "--verify"});
    }
    for (QProcess &run : runs) {
        ASSERT_TRUE(run.waitForFinished(600000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }
    // Which run each block came from, in file order: two stretches, one per run.
    QString owners;
    const QRegularExpression heading("^/\\* (.+) \\*/\r$", QRegularExpression::MultilineOption);
    for (auto it = heading.globalMatch(QString::fromUtf8(FileBytes(txt))); it.hasNext();) {
        const QString name = it.next().captured(1);
        // Single-character names are the glyph blocks; any other comment in the file is skipped.
        if (name.size() == 1)
            owners += latin.contains(name) ? 'L' : 'G';
    }
    // All of one run's blocks must come before all of the other's, in either order.
    EXPECT_TRUE(owners == QString(104, 'L') + QString(96, 'G') ||
                owners == QString(96, 'G') + QString(104, 'L'))
        << owners.toStdString();
}

// Reading a FIFO or a device back would hang or compare nothing: refused before the run.
TEST_F(KernoFiles, VerifyOfSpecialFilesIsRefused) {
    const QString fifo = dir.filePath("pipe.bin");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Two FIFO targets and /dev/null, a character device; each must be refused with exit 2 before
    // the run.
    for (const QStringList &target : {QStringList{"--bin", fifo}, QStringList{"--bin", "/dev/null"},
                                      QStringList{"--txt", fifo}}) {
        const KernoRun run =
            Run(QStringList{"lib", "--chars", "A", "--cell", "8x8", "--verify"} + target);
        EXPECT_EQ(run.exitCode, 2) << target.join(' ').toStdString();
        EXPECT_EQ(run.err, "kerno: " + target[0] + ": '" + target[1] +
                               "' is not a regular file (a FIFO or a device); --verify cannot "
                               "read it back\n");
    }
}

// A link loop named as the library fails as the system says and stays a loop.
TEST_F(KernoFiles, SymlinkLoopAsOutputFails) {
    // a.bin and b.bin point at each other, so opening either fails with ELOOP.
    ASSERT_TRUE(QFile::link(dir.filePath("b.bin"), dir.filePath("a.bin")));
    ASSERT_TRUE(QFile::link(dir.filePath("a.bin"), dir.filePath("b.bin")));
    for (const char *option : {"--bin", "--txt"}) {
        const KernoRun run =
            Run({"lib", "--chars", "A", "--cell", "8x8", option, dir.filePath("a.bin")});
        EXPECT_EQ(run.exitCode, 1) << option;
        EXPECT_TRUE(
            run.err.endsWith(dir.filePath("a.bin") + ": Too many levels of symbolic links\n"))
            << option << ": " << run.err.toStdString();
        // Checked after each option: the run must not have replaced either link.
        EXPECT_EQ(QFile::symLinkTarget(dir.filePath("a.bin")), dir.filePath("b.bin"));
        EXPECT_EQ(QFile::symLinkTarget(dir.filePath("b.bin")), dir.filePath("a.bin"));
    }
}

// Control characters from file names and fonts reach the terminal escaped: an escape
// sequence cannot recolour it, a line break cannot fake a second message.
TEST_F(KernoFiles, ControlCharactersInMessagesAreEscaped) {
    // The name holds ESC with a colour code, a line break followed by a fake message, and the
    // right-to-left override U+202E.
    const QString name = dir.filePath("a\x1b[31mred\nkerno: fake\u202e.txt");
    const KernoRun run = Run({"lib", "--list", name, "--bin", dir.filePath("x.bin")});
    EXPECT_EQ(run.exitCode, 1);
    // Only the message's own terminator may be a real line break.
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("a\\x1b[31mred\\x0akerno: fake\\u202e.txt"))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QChar(0x1b)));
}

TEST_F(KernoFiles, MessagesNameTheOptionOrFileAndTheReason) {
    const QString list = dir.filePath("list.txt");
    Put(list, "AB");
    const QString missing = dir.filePath("no/such");
    const QString hugeBmp = dir.filePath("huge.bmp");
    // A 30-byte BMP header followed by 24 zero bytes; the expected message quotes the size this
    // header declares, which must be refused.
    QByteArray huge("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\xA1\x16\0\0\xA1\x16\0\0\x01\0\x18\0",
                    30);
    huge.append(QByteArray(24, '\0'));
    Put(hugeBmp, huge);
    const struct {
        const char *name;
        QStringList args;
        int exitCode;
        QString err;
    } cases[] = {
        {"name without counter",
         {"make", "A", "--name", "glyph"},
         2,
         "kerno: --name: 'glyph' must end in three digits, the array counter ('yph' is not a "
         "valid integer value)\n"},
        {"endless picture",
         {"make", "--picture", "/dev/zero"},
         1,
         "kerno: make: Cannot open \"/dev/zero\": not a picture file of a known format\n"},
        {"huge picture",
         {"make", "--picture", hugeBmp},
         1,
         "kerno: make: Cannot open \"" + hugeBmp +
             "\": picture is too large (5793 x 5793 pixels; the limit is 32768 pixels a side "
             "and 33554432 pixels in all)\n"},
        {"bin in a missing folder",
         {"lib", "--chars", "A", "--bin", missing + "/x.bin"},
         1,
         "kerno: lib: Cannot create file " + missing + "/x.bin: the folder " + missing +
             " does not exist\n"},
        {"pcb in a missing folder",
         {"pcb", Bmp("p.bmp", 4, 4, {{0, 0}}), "-o", missing + "/p.txt"},
         1,
         "kerno: pcb: Cannot create file " + missing + "/p.txt: the folder " + missing +
             " does not exist\n"},
        {"library over its list",
         {"lib", "--list", list, "--bin", list},
         2,
         "kerno: --bin: '" + list + "' is the list file; the library would overwrite it\n"},
    };
    // Each case gives the exit code and the full error text expected.
    for (const auto &c : cases) {
        const KernoRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
    // Neither failed run may create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));
    // The list file is untouched: the clash is a usage error found before anything is written.
    EXPECT_EQ(FileBytes(list), "AB");
}

} // namespace
