// kerno's files under faults: a full disk, stdout that cannot be written, special files,
// links, missing folders, hostile input and messages that name the option or file.
#include "kerno_run.h"

#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct KernoFiles : KernoTest {
    // Runs kerno with stdout sent to `stdoutFile` (when given) and `childSetup` run in the
    // child before it starts.
    KernoRun RunWith(QStringList args, const std::function<void()> &childSetup,
                     const QString &stdoutFile = QString()) {
        if (args[0] != "pcb") {
            args.insert(1, "--settings");
            args.insert(2, settings);
        }
        QProcess process;
        process.setWorkingDirectory(dir.path());
        if (!stdoutFile.isEmpty())
            process.setStandardOutputFile(stdoutFile);
        if (childSetup)
            process.setChildProcessModifier(childSetup);
        process.start(KERNO_PATH, args);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    void Put(const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Writes beyond 10 bytes fail with EFBIG, as on a full disk.
void FullDisk() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(KernoFiles, FullDiskLeavesEveryOldFileAsItWas) {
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
        Put(c.file, "old bytes");
        const KernoRun run = RunWith(c.args, FullDisk);
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.file + ": File too large") ||
                    run.err.contains(c.file + "\": File too large"))
            << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(FileBytes(c.file), "old bytes") << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter("target.").size(),
                  0)
            << c.name << ": a temporary file was left";
    }
}

TEST_F(KernoFiles, StdoutThatCannotBeWrittenIsAFailure) {
    const KernoRun full = RunWith({"make", "A", "--cell", "8x8"}, nullptr, "/dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "kerno: standard output: No space left on device\n");
    const QString redirect = dir.filePath("redirect.c");
    const KernoRun cut = RunWith({"make", "A", "--cell", "8x8"}, FullDisk, redirect);
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_TRUE(cut.err.contains("File too large")) << cut.err.toStdString();
}

TEST_F(KernoFiles, FifosDevicesAndLinksAreNeverReplaced) {
    const QString fifo = dir.filePath("pipe.c");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            received = f.readAll();
    });
    EXPECT_EQ(Run({"make", "A", "--cell", "8x8", "-o", fifo}).exitCode, 0);
    reader.join();
    EXPECT_TRUE(received.startsWith("unsigned char code Bmp001[]=\n"));
    struct stat info;
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    Put(dir.filePath("real.bin"), "old");
    ASSERT_TRUE(QFile::link(dir.filePath("real.bin"), dir.filePath("link.bin")));
    EXPECT_EQ(
        Run({"lib", "--chars", "AB", "--cell", "8x8", "--bin", dir.filePath("link.bin")}).exitCode,
        0);
    EXPECT_TRUE(QFileInfo(dir.filePath("link.bin")).isSymLink());
    EXPECT_EQ(FileBytes(dir.filePath("real.bin")).size(), 2 * 8);

    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const QString null = dir.filePath("null");
    ASSERT_EQ(mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    for (const QStringList &args : {QStringList{"make", "A", "-o", null},
                                    QStringList{"pcb", Bmp("p.bmp", 4, 4, {{0, 0}}), "-o", null}})
        EXPECT_EQ(Run(args).exitCode, 0) << args.join(' ').toStdString();
    ASSERT_EQ(lstat(QFile::encodeName(null).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(KernoFiles, MessagesNameTheOptionOrFileAndTheReason) {
    const QString list = dir.filePath("list.txt");
    Put(list, "AB");
    const QString missing = dir.filePath("no/such");
    const QString hugeBmp = dir.filePath("huge.bmp");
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
    for (const auto &c : cases) {
        const KernoRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));
    EXPECT_EQ(FileBytes(list), "AB");
}

} // namespace
