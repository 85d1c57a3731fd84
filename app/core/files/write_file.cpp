#include "files/write_file.h"

#include "core_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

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
        return QStringLiteral("%1 \"%2\": %3")
            .arg(QLatin1String(action), path, reason)
            .toStdString();
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(creating ? "Cannot create file" : "Cannot write file"), path, reason)
        .toStdString();
}

// Where a chain of symlinks ends, even when its last link points at nothing yet.
QByteArray FinalTarget(const QByteArray &path) {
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

} // namespace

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
    target_ = FinalTarget(Native(path));
    struct stat info;
    const bool exists = stat(target_.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        throw CoreError(Message(action_, true, path, QStringLiteral("it is a folder")));
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or FIFO is written where it is: replacing it would break the system.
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

void ReplacedFile::Commit() {
    if (fd_ < 0)
        throw CoreError(Message(action_, false, path_, QStringLiteral("the file is closed")));
    if (temp_.isEmpty()) { // written in place
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw CoreError(Message(action_, false, path_, SystemReason(errno)));
        return;
    }
    // Root replacing someone else's file gives it back to them (best effort otherwise).
    if (owner_ != kNoOwner && geteuid() == 0)
        (void)!fchown(fd_, owner_, group_);
    if (fchmod(fd_, mode_) != 0 || fsync(fd_) != 0)
        Fail(false, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.constData(), target_.constData()) != 0) {
        const int error = errno;
        Discard();
        throw CoreError(Message(action_, false, path_, SystemReason(error)));
    }
    temp_.clear();
    // The new name is as durable as the data: sync the folder too (best effort).
    const int folder = ::open(FolderOf(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
}

void ReplaceFile(const QString &path, const QByteArray &bytes, const char *action) {
    ReplacedFile file(path, action);
    file.Write(bytes);
    file.Commit();
}

namespace {

// Holds an exclusive lock on an open file and closes it at the end.
class LockedAppend {
  public:
    explicit LockedAppend(int fd) : fd_(fd) { flock(fd_, LOCK_EX); }
    ~LockedAppend() {
        flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    LockedAppend(const LockedAppend &) = delete;
    LockedAppend &operator=(const LockedAppend &) = delete;

  private:
    int fd_;
};

bool EndsWithLineBreak(int fd, off_t size) {
    // A file that cannot be read back is taken as ending where it should.
    char last = 0;
    return size == 0 || pread(fd, &last, 1, size - 1) != 1 || last == '\n' || last == '\r';
}

} // namespace

void AppendToFile(const QString &path, const QByteArray &block, const QByteArray &lineBreak) {
    const QByteArray native = Native(path);
    const QByteArray folder = FolderOf(FinalTarget(native));
    struct stat folderInfo;
    if (stat(folder.constData(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
        throw CoreError(
            Message(nullptr, true, path,
                    QStringLiteral("the folder %1 does not exist").arg(QFile::decodeName(folder))));
    // A FIFO or device is opened for writing only: opened for reading too, a FIFO would
    // take the block without a reader and lose it.
    struct stat existing;
    const bool special = stat(native.constData(), &existing) == 0 && !S_ISREG(existing.st_mode);
    bool created = false;
    int fd = -1;
    if (special) {
        fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    } else {
        fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            fd = ::open(native.constData(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY);
            if (fd < 0 && errno == EACCES) // a file that may be written but not read
                fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
        }
    }
    if (fd < 0)
        throw CoreError(Message(nullptr, true, path, SystemReason(errno)));
    LockedAppend lock(fd);
    struct stat info;
    if (fstat(fd, &info) != 0)
        throw CoreError(Message(nullptr, false, path, SystemReason(errno)));
    const bool regular = S_ISREG(info.st_mode);
    QByteArray whole = block;
    if (regular && !lineBreak.isEmpty() && !EndsWithLineBreak(fd, info.st_size))
        whole.prepend(lineBreak);
    const char *data = whole.constData();
    qint64 left = whole.size();
    qint64 written = 0;
    int error = 0;
    while (left > 0) {
        const ssize_t done = ::write(fd, data + written, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            error = done < 0 ? errno : ENOSPC;
            break;
        }
        written += done;
        left -= done;
    }
    if (error == 0)
        return;
    if (regular) {
        // Our bytes are the last `written` ones unless someone appended after them without
        // taking the lock; only then are they left, as taking them back would cut theirs.
        struct stat after;
        if (written > 0 && fstat(fd, &after) == 0 && lseek(fd, 0, SEEK_CUR) == after.st_size)
            (void)!ftruncate(fd, after.st_size - written);
        if (created && fstat(fd, &after) == 0 && after.st_size == 0)
            ::unlink(native.constData());
    }
    throw CoreError(Message(nullptr, false, path, SystemReason(error)));
}
