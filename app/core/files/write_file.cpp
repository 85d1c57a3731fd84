#include "files/write_file.h"

#include "base/core_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString &path) {
    return QFile::encodeName(path);
}

std::string Message(const char *action, bool creating, const QString &path, const QString &reason) {
    if (action)
        return FileErrorText(action, path, reason);
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(creating ? "Cannot create file" : "Cannot write file"), path, reason)
        .toStdString();
}

// Where a chain of symlinks ends, even when its last link points at nothing yet. A chain
// that never ends (a loop) gives ELOOP in `error`, as the system would.
QByteArray FinalTarget(const QByteArray &path, int *error = nullptr) {
    QByteArray current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t length = readlink(current.constData(), link.data(), size_t(link.size()));
        if (length < 0)
            return current;
        link.truncate(length);
        if (!link.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            link.prepend(slash < 0 ? QByteArray() : current.left(slash + 1));
        }
        current = link;
    }
    if (error)
        *error = ELOOP;
    return current;
}

QByteArray FolderOf(const QByteArray &path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Permissions of a new file: what open(2) would give with mode 0666 under the umask.
unsigned NewFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    unsigned mask = 022;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                mask = line.mid(6).trimmed().toUInt(nullptr, 8);
    }
    return 0666u & ~mask;
}

// Writes all bytes, retrying short and interrupted writes; 0 or the errno of the failure.
int WriteAll(int fd, const char *data, qint64 size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size_t(size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += done;
        size -= done;
    }
    return 0;
}

std::atomic<bool> gUnnamedTemporaryFiles{true};

// An unnamed file in `folder` (O_TMPFILE), or -1 where the file system or kernel has none.
// It can be given a name only through /proc/self/fd, so that must be there too.
int OpenUnnamed(const QByteArray &folder) {
#ifdef O_TMPFILE
    if (!gUnnamedTemporaryFiles || access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#else
    (void)folder;
    return -1;
#endif
}

QByteArray RandomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, 'X');
    for (char &c : suffix)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return suffix;
}

} // namespace

void UseUnnamedTemporaryFiles(bool use) {
    gUnnamedTemporaryFiles = use;
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool IsSameFile(const QString &first, const QString &second) {
    struct stat a, b;
    return !first.isEmpty() && !second.isEmpty() && stat(Native(first).constData(), &a) == 0 &&
           stat(Native(second).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

ReplacedFile::ReplacedFile(const QString &path, const char *action) : path_(path), action_(action) {
    if (path.isEmpty())
        throw CoreError(Message(action_, true, path, QStringLiteral("no file name")));
    int loop = 0;
    target_ = FinalTarget(Native(path), &loop);
    if (loop != 0) // replacing the last link of a loop would break the loop's links
        Fail(true, loop);
    struct stat info;
    const bool exists = stat(target_.constData(), &info) == 0;
    if (!exists && errno != ENOENT) // a folder on the way that may not be searched, say
        Fail(true, errno);
    if (exists && S_ISDIR(info.st_mode))
        throw CoreError(Message(action_, true, path, QStringLiteral("it is a folder")));
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or FIFO is written where it is: replacing it would break the system.
        inPlace_ = true;
        fd_ = ::open(target_.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0)
            Fail(true, errno);
        return;
    }
    const QByteArray folder = FolderOf(target_);
    struct stat folderInfo;
    if (stat(folder.constData(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
        throw CoreError(
            Message(action_, true, path,
                    QStringLiteral("the folder %1 does not exist").arg(QFile::decodeName(folder))));
    // An existing file that may not be written stays so, as the system would refuse it.
    if (exists && access(target_.constData(), W_OK) != 0)
        Fail(true, errno);
    mode_ = exists ? (info.st_mode & 07777) : NewFileMode();
    if (exists) {
        owner_ = info.st_uid;
        group_ = info.st_gid;
    }
    fd_ = OpenUnnamed(folder);
    if (fd_ >= 0) {
        unnamed_ = true;
        return;
    }
    const qsizetype slash = target_.lastIndexOf('/');
    temp_ = folder + '/' + '.' + target_.mid(slash + 1) + ".XXXXXX";
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        Fail(true, error);
    }
}

ReplacedFile::~ReplacedFile() {
    Discard();
}

void ReplacedFile::Discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    unnamed_ = false;
    prepared_ = false;
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
    temp_.clear();
}

void ReplacedFile::Fail(bool creating, int error) {
    Discard();
    throw CoreError(Message(action_, creating, path_, SystemReason(error)));
}

void ReplacedFile::Write(const char *data, qint64 size) {
    if (fd_ < 0)
        throw CoreError(Message(action_, false, path_, QStringLiteral("the file is closed")));
    if (const int error = WriteAll(fd_, data, size))
        Fail(false, error);
}

// Gives the unnamed file a hidden name beside the target, for the rename: linkat cannot
// put it over an existing file.
void ReplacedFile::LinkUnnamed() {
    const QByteArray folder = FolderOf(target_);
    const QByteArray base = target_.mid(target_.lastIndexOf('/') + 1);
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = folder + "/." + base + '.' + RandomSuffix();
        if (linkat(AT_FDCWD, proc.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            temp_ = name;
            unnamed_ = false;
            return;
        }
        if (errno != EEXIST)
            Fail(false, errno);
    }
    Fail(false, EEXIST);
}

void ReplacedFile::Prepare() {
    if (fd_ < 0 || prepared_)
        throw CoreError(Message(action_, false, path_, QStringLiteral("the file is closed")));
    if (!inPlace_) {
        // Root replacing someone else's file gives it back to them (best effort otherwise).
        if (owner_ != kNoOwner && geteuid() == 0)
            (void)!fchown(fd_, owner_, group_);
        if (fchmod(fd_, mode_) != 0 || fsync(fd_) != 0)
            Fail(false, errno);
        if (unnamed_)
            LinkUnnamed();
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail(false, errno);
    prepared_ = true;
}

void ReplacedFile::Publish() {
    if (!prepared_)
        throw CoreError(Message(action_, false, path_, QStringLiteral("the file is not ready")));
    prepared_ = false;
    if (inPlace_)
        return;
    if (::rename(temp_.constData(), target_.constData()) != 0)
        Fail(false, errno);
    temp_.clear();
    // The new name is as durable as the data: sync the folder too (best effort).
    const int folder = ::open(FolderOf(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
}

void ReplacedFile::Commit() {
    Prepare();
    Publish();
}

ReplacedFile &TargetSet::Add(const QString &path, const char *action) {
    auto file = std::make_unique<ReplacedFile>(path, action);
    for (const auto &other : files_)
        if (other->Target() == file->Target() || IsSameFile(other->Path(), path))
            throw CoreError(Message(
                action, true, path,
                QStringLiteral("it is the same file as %1, another output").arg(other->Path())));
    files_.push_back(std::move(file));
    return *files_.back();
}

void TargetSet::Commit() {
    try {
        for (const auto &file : files_)
            file->Prepare();
    } catch (...) {
        for (const auto &file : files_)
            file->Discard();
        throw;
    }
    // Every new file is on the disk under its hidden name: only renames are left.
    for (const auto &file : files_)
        file->Publish();
    files_.clear();
}

void ReplaceFile(const QString &path, const QByteArray &bytes, const char *action) {
    ReplacedFile file(path, action);
    file.Write(bytes);
    file.Commit();
}

namespace {

bool EndsWithLineBreak(int fd, off_t size) {
    // A file that cannot be read back is taken as ending where it should.
    char last = 0;
    return size == 0 || pread(fd, &last, 1, size - 1) != 1 || last == '\n' || last == '\r';
}

// The files this process appends to under a lock (flock would make a second writer in
// the same process wait for itself), each with the process that took it: a child made
// by fork holds none of its parent's.
std::mutex gAppendingMutex;
std::map<std::pair<unsigned long long, unsigned long long>, pid_t> gAppending;

// Takes the exclusive lock, waiting at most `waitMs` (negative: as long as it takes).
bool LockWithin(int fd, int waitMs) {
    if (waitMs < 0) {
        while (flock(fd, LOCK_EX) != 0)
            if (errno != EINTR)
                return true; // a file system without locks: write unlocked, as before
        return true;
    }
    int waited = 0;
    for (int pause = 1;; pause = std::min(pause * 2, 100)) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return true;
        if (waited >= waitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        waited += pause;
    }
}

} // namespace

AppendedFile::AppendedFile(const QString &path, const QByteArray &lineBreak, int waitMs)
    : path_(path), native_(Native(path)), lineBreak_(lineBreak) {
    int loop = 0;
    const QByteArray target = FinalTarget(native_, &loop);
    if (loop != 0)
        Fail(true, loop);
    const QByteArray folder = FolderOf(target);
    struct stat folderInfo;
    if (stat(folder.constData(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
        throw CoreError(
            Message(nullptr, true, path,
                    QStringLiteral("the folder %1 does not exist").arg(QFile::decodeName(folder))));
    // A FIFO or device is opened for writing only: opened for reading too, a FIFO would
    // take the block without a reader and lose it.
    struct stat existing;
    const bool special = stat(native_.constData(), &existing) == 0 && !S_ISREG(existing.st_mode);
    if (special) {
        fd_ = ::open(native_.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    } else {
        fd_ = ::open(native_.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created_ = fd_ >= 0;
        if (fd_ < 0 && errno == EEXIST) {
            fd_ = ::open(native_.constData(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0 && errno == EACCES) // a file that may be written but not read
                fd_ = ::open(native_.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
        }
    }
    if (fd_ < 0)
        Fail(true, errno);
    struct stat info;
    if (fstat(fd_, &info) != 0)
        Fail(true, errno);
    regular_ = S_ISREG(info.st_mode);
    {
        const std::lock_guard<std::mutex> guard(gAppendingMutex);
        const auto [entry, added] =
            gAppending.emplace(std::make_pair(info.st_dev, info.st_ino), getpid());
        if (!added && entry->second == getpid()) {
            ::close(fd_);
            fd_ = -1;
            throw CoreError(Message(nullptr, true, path,
                                    QStringLiteral("a run of this program is writing it")));
        }
        entry->second = getpid();
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    if (!LockWithin(fd_, waitMs)) {
        Close();
        throw CoreError(
            Message(nullptr, true, path, QStringLiteral("another program is writing it")));
    }
}

AppendedFile::~AppendedFile() {
    Close();
}

void AppendedFile::Close() {
    if (fd_ < 0)
        return;
    struct stat info;
    if (created_ && !written_ && fstat(fd_, &info) == 0 && info.st_size == 0)
        ::unlink(native_.constData());
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    const std::lock_guard<std::mutex> guard(gAppendingMutex);
    const auto entry = gAppending.find({device_, inode_});
    if (entry != gAppending.end() && entry->second == getpid())
        gAppending.erase(entry);
}

void AppendedFile::Fail(bool creating, int error) {
    Close();
    throw CoreError(Message(nullptr, creating, path_, SystemReason(error)));
}

void AppendedFile::Append(const QByteArray &block) {
    if (fd_ < 0)
        throw CoreError(Message(nullptr, false, path_, QStringLiteral("the file is closed")));
    QByteArray whole = block;
    struct stat info;
    if (regular_ && fstat(fd_, &info) != 0)
        throw CoreError(Message(nullptr, false, path_, SystemReason(errno)));
    qint64 at = regular_ ? qint64(info.st_size) : -1;
    if (!written_ && regular_ && !lineBreak_.isEmpty() && !EndsWithLineBreak(fd_, info.st_size)) {
        whole.prepend(lineBreak_);
        at += lineBreak_.size();
    }
    const char *data = whole.constData();
    qint64 left = whole.size();
    qint64 written = 0;
    int error = 0;
    while (left > 0) {
        const ssize_t done = ::write(fd_, data + written, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            error = done < 0 ? errno : ENOSPC;
            break;
        }
        written += done;
        left -= done;
    }
    if (error == 0) {
        if (!written_)
            start_ = at;
        written_ = true;
        return;
    }
    if (regular_) {
        // Our bytes are the last `written` ones unless someone appended after them without
        // taking the lock; only then are they left, as taking them back would cut theirs.
        struct stat after;
        if (written > 0 && fstat(fd_, &after) == 0 && lseek(fd_, 0, SEEK_CUR) == after.st_size)
            (void)!ftruncate(fd_, after.st_size - written);
    }
    throw CoreError(Message(nullptr, false, path_, SystemReason(error)));
}

void AppendToFile(const QString &path, const QByteArray &block, const QByteArray &lineBreak) {
    AppendedFile file(path, lineBreak, 10000);
    file.Append(block);
}
