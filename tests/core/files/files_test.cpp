// Replacing, appending and reading files under faults: a full disk, special files, links,
// missing folders and two writers at once.
#include "files/read_file.h"
#include "files/write_file.h"

#include "base/core_error.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void Write(const QString &path, const QByteArray &bytes) {
    ASSERT_TRUE(WriteFileBytes(path, bytes));
}

// Writes beyond `bytes` fail with EFBIG while it lives, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

std::string ErrorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const CoreError &e) {
        return e.what();
    }
    return "<no error>";
}

struct FilesTest : ::testing::Test {
    QTemporaryDir dir;
    QString Path(const QString &name) const { return dir.filePath(name); }
    QStringList Entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

// Both ways of making the temporary file: unnamed (O_TMPFILE) and the named fallback.
struct TemporaryFileKinds : FilesTest, ::testing::WithParamInterface<bool> {
    void SetUp() override { UseUnnamedTemporaryFiles(GetParam()); }
    void TearDown() override { UseUnnamedTemporaryFiles(true); }
};

INSTANTIATE_TEST_SUITE_P(Files, TemporaryFileKinds, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(TemporaryFileKinds, ReplacingAFileOnAFullDiskKeepsTheOldOneAndSaysWhy) {
    const QByteArray small(100, 's'), large(100000, 'l');
    for (const QByteArray &bytes : {small, large}) {
        const QString path = Path("font.c");
        Write(path, "old contents");
        const QStringList before = Entries();
        std::string message;
        {
            FileSizeLimit full(10);
            message = ErrorOf([&] { ReplaceFile(path, bytes); });
        }
        EXPECT_EQ(message, "Cannot write file " + path.toStdString() + ": File too large");
        EXPECT_EQ(FileBytes(path), "old contents");
        EXPECT_EQ(Entries(), before) << "no temporary file is left";
    }
}

// A process killed outright while it writes leaves no temporary file where the file
// system has unnamed ones; the named fallback shows while it writes.
TEST_P(TemporaryFileKinds, KilledWriterLeavesNothingBehindWhenUnnamed) {
    const QString path = Path("lib.bin");
    Write(path, "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacedFile file(path);
        file.Write(QByteArray(100000, 'n'));
        (void)!write(ready[1], "w", 1);
        pause(); // killed here
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const QStringList whileWriting = Entries();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(FileBytes(path), "old");
    if (GetParam()) {
        EXPECT_EQ(whileWriting, QStringList{"lib.bin"});
        EXPECT_EQ(Entries(), QStringList{"lib.bin"});
    } else {
        EXPECT_EQ(whileWriting.filter(QRegularExpression("^\\.lib\\.bin\\.......$")).size(), 1);
    }
}

// The files of one run are replaced all together or not at all: a missing folder stops
// the set before anything is written, a full disk at any file keeps every old file.
TEST_P(TemporaryFileKinds, TargetSetReplacesAllOrNone) {
    const QString library = Path("lib.bin"), header = Path("lib.h");
    Write(library, "old library");
    Write(header, "old header");
    const QStringList before = Entries();
    {
        TargetSet targets;
        targets.Add(library);
        EXPECT_EQ(ErrorOf([&] { targets.Add(Path("no/lib.h")); }),
                  "Cannot create file " + Path("no/lib.h").toStdString() + ": the folder " +
                      Path("no").toStdString() + " does not exist");
        EXPECT_NE(ErrorOf([&] { targets.Add(library); }).find("the same file as"),
                  std::string::npos);
    }
    {
        TargetSet targets;
        targets.Add(library).Write(QByteArray(8, 'r'));
        ReplacedFile &second = targets.Add(header);
        FileSizeLimit full(64);
        EXPECT_NE(ErrorOf([&] {
                      second.Write(QByteArray(1000, 'h'));
                      targets.Commit();
                  }).find("File too large"),
                  std::string::npos);
    }
    EXPECT_EQ(FileBytes(library), "old library");
    EXPECT_EQ(FileBytes(header), "old header");
    EXPECT_EQ(Entries(), before);
    {
        TargetSet targets;
        targets.Add(library).Write("new library");
        targets.Add(header).Write("new header");
        targets.Commit();
    }
    EXPECT_EQ(FileBytes(library), "new library");
    EXPECT_EQ(FileBytes(header), "new header");
    EXPECT_EQ(Entries(), before);
}

TEST_F(FilesTest, SymlinkLoopIsRefusedAndStaysALoop) {
    ASSERT_TRUE(QFile::link(Path("b.bin"), Path("a.bin")));
    ASSERT_TRUE(QFile::link(Path("a.bin"), Path("b.bin")));
    const std::string reason = ": Too many levels of symbolic links";
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(Path("a.bin"), "x"); }),
              "Cannot create file " + Path("a.bin").toStdString() + reason);
    EXPECT_EQ(ErrorOf([&] { AppendToFile(Path("a.bin"), "x"); }),
              "Cannot create file " + Path("a.bin").toStdString() + reason);
    EXPECT_EQ(QFile::symLinkTarget(Path("a.bin")), Path("b.bin"));
    EXPECT_EQ(QFile::symLinkTarget(Path("b.bin")), Path("a.bin"));
    EXPECT_EQ(Entries(), (QStringList{"a.bin", "b.bin"}));
}

TEST_F(FilesTest, RegularFilesAreReplacedKeepingTheirPermissions) {
    const QString path = Path("lib.bin");
    Write(path, "old");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    ReplaceFile(path, "new");
    EXPECT_EQ(FileBytes(path), "new");
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const QString fresh = Path("fresh.bin");
    ReplaceFile(fresh, "");
    EXPECT_TRUE(QFileInfo(fresh).isFile());
    EXPECT_EQ(FileBytes(fresh), "");
}

TEST_F(FilesTest, SymlinksStayLinksAndTheirTargetIsReplaced) {
    Write(Path("real.c"), "old");
    ASSERT_TRUE(QFile::link(Path("real.c"), Path("link.c")));
    ASSERT_TRUE(QFile::link("later.c", Path("dangling.c"))); // relative, to nothing yet
    ASSERT_TRUE(QFile::link(Path("link.c"), Path("chain.c")));
    ReplaceFile(Path("chain.c"), "new");
    ReplaceFile(Path("dangling.c"), "made");
    EXPECT_TRUE(QFileInfo(Path("link.c")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("chain.c")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("dangling.c")).isSymLink());
    EXPECT_EQ(FileBytes(Path("real.c")), "new");
    EXPECT_EQ(FileBytes(Path("later.c")), "made");
}

TEST_F(FilesTest, FifoIsWrittenInPlace) {
    const QString fifo = Path("pipe");
    const QByteArray native = QFile::encodeName(fifo);
    ASSERT_EQ(mkfifo(native.constData(), 0600), 0);
    const std::function<void()> writes[] = {
        [&] { ReplaceFile(fifo, "through the pipe"); },
        [&] { AppendToFile(fifo, "through the pipe", "\r\n"); },
    };
    for (const auto &write : writes) {
        QByteArray received;
        std::thread reader([&] {
            const int fd = ::open(native.constData(), O_RDONLY);
            char buffer[256];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                received.append(buffer, n);
            ::close(fd);
        });
        write();
        reader.join();
        EXPECT_EQ(received, "through the pipe");
        struct stat info;
        ASSERT_EQ(lstat(native.constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}

// A private copy of /dev/null: as root a replacement would have been possible.
TEST_F(FilesTest, DeviceNodeIsWrittenInPlace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const QByteArray node = QFile::encodeName(Path("null"));
    ASSERT_EQ(mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ReplaceFile(Path("null"), QByteArray(50000, 'x'));
    AppendToFile(Path("null"), "block\n", "\r\n");
    struct stat info;
    ASSERT_EQ(lstat(node.constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(info.st_rdev, makedev(1, 3));
}

TEST_F(FilesTest, MissingFoldersAreErrorsAndNeverMade) {
    const QString inMissing = Path("no/such/out.c");
    const std::string reason = "the folder " + Path("no/such").toStdString() + " does not exist";
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(inMissing, "x"); }),
              "Cannot create file " + inMissing.toStdString() + ": " + reason);
    EXPECT_EQ(ErrorOf([&] { AppendToFile(inMissing, "x"); }),
              "Cannot create file " + inMissing.toStdString() + ": " + reason);
    EXPECT_FALSE(QFileInfo::exists(Path("no")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_NE(ErrorOf([&] { ReplaceFile(Path("folder"), "x"); }).find("it is a folder"),
              std::string::npos);
}

TEST_F(FilesTest, FailedAppendTakesBackOnlyItsOwnBytes) {
    const QString path = Path("export.c");
    Write(path, "first block\r\nno break at the end");
    const QString created = Path("created.c");
    std::string message, createdMessage;
    {
        FileSizeLimit full(40);
        message = ErrorOf([&] { AppendToFile(path, QByteArray(100, 'b'), "\r\n"); });
        createdMessage = ErrorOf([&] { AppendToFile(created, QByteArray(100, 'b')); });
    }
    EXPECT_EQ(message, "Cannot write file " + path.toStdString() + ": File too large");
    EXPECT_EQ(FileBytes(path), "first block\r\nno break at the end");
    EXPECT_NE(createdMessage.find("File too large"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(created)) << "a file the failed append made is removed";
}

// Two processes append numbered blocks to one file at once; every block must be there
// exactly once and whole.
TEST_F(FilesTest, ConcurrentAppendsLoseAndTearNothing) {
    const QString path = Path("shared.c");
    constexpr int kRounds = 200;
    const auto blockOf = [](int writer, int round) {
        return QByteArray("/* writer ") + QByteArray::number(writer) + " round " +
               QByteArray::number(round) + " */" + QByteArray(2000 + round, char('a' + writer)) +
               "\r\n";
    };
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        children[writer] = fork();
        ASSERT_GE(children[writer], 0);
        if (children[writer] == 0) {
            int status = 0;
            for (int round = 0; round < kRounds; ++round) {
                try {
                    AppendToFile(path, blockOf(writer, round), "\r\n");
                } catch (...) {
                    status = 1;
                }
            }
            _exit(status);
        }
    }
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    QByteArray rest = FileBytes(path);
    int next[2] = {0, 0};
    while (!rest.isEmpty()) {
        const int writer = rest.startsWith("/* writer 0 ") ? 0 : 1;
        const QByteArray block = blockOf(writer, next[writer]);
        ASSERT_TRUE(rest.startsWith(block))
            << "torn or lost block near: " << rest.left(40).toStdString();
        rest.remove(0, block.size());
        ++next[writer];
    }
    EXPECT_EQ(next[0], kRounds);
    EXPECT_EQ(next[1], kRounds);
}

// A run holds its file's lock from start to end: another process's append waits and
// lands after the run's last block, never between two of them; a second writer in the
// same process is refused rather than left waiting for itself.
TEST_F(FilesTest, AppendedFileKeepsOthersOutUntilItIsDone) {
    const QString path = Path("library.c");
    Write(path, "before");
    auto run = std::make_unique<AppendedFile>(path, "\r\n");
    run->Append("first\r\n");
    EXPECT_EQ(run->Start(), 8) << "after the line break put first";
    EXPECT_NE(ErrorOf([&] { AppendToFile(path, "x"); }).find("a run of this program is writing it"),
              std::string::npos);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 0;
        try {
            AppendToFile(path, "other\r\n");
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the child is waiting now
    run->Append("second\r\n");
    run.reset();
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FileBytes(path), "before\r\nfirst\r\nsecond\r\nother\r\n");

    // A file made for a run that wrote nothing is removed again.
    { AppendedFile unused(Path("unused.c")); }
    EXPECT_FALSE(QFileInfo::exists(Path("unused.c")));
}

TEST_F(FilesTest, ReadingStopsAtTheStatedLimit) {
    const QString path = Path("big.txt");
    Write(path, QByteArray(2048, 'x'));
    EXPECT_EQ(ReadFileUpTo(path, 2048, "Cannot read").size(), 2048);
    EXPECT_EQ(ErrorOf([&] { ReadFileUpTo(path, 2047, "Cannot read"); }),
              "Cannot read \"" + path.toStdString() +
                  "\": the file is larger than 2047 bytes, the limit for it");
    // A device that never ends is refused at once when it does not start as it should.
    EXPECT_EQ(ReadFileUpTo("/dev/zero", 1 << 30, "Cannot open", "BM").size(), 1 << 20);
    EXPECT_NE(
        ErrorOf([&] { ReadFileUpTo("/dev/zero", 4096, "Cannot open"); }).find("larger than 4 KiB"),
        std::string::npos);
    EXPECT_NE(ErrorOf([&] { ReadFileUpTo(Path("none"), 10, "Cannot open"); }).find("no such file"),
              std::string::npos);
}

TEST_F(FilesTest, SameFileIsFoundThroughLinksAndSpellings) {
    Write(Path("list.txt"), "AB");
    ASSERT_TRUE(QFile::link(Path("list.txt"), Path("alias.txt")));
    EXPECT_TRUE(IsSameFile(Path("list.txt"), Path("alias.txt")));
    EXPECT_TRUE(IsSameFile(Path("list.txt"), dir.path() + "/./list.txt"));
    EXPECT_FALSE(IsSameFile(Path("list.txt"), Path("lib.bin")));
}

} // namespace
