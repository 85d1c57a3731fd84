/*
 * Takes an exclusive flock on the canonical folder of a settings file and shares it between nested
 * SettingsLock objects of one process through a mutex-guarded map from folder to open descriptor
 * and user count. The constructor either joins an entry already held, or opens the folder and
 * locks it, blocking or polling until a deadline. The destructor lowers the count and closes the
 * descriptor, which releases the lock, when the count reaches zero. Each failure path leaves no
 * map entry and a state other than Held, so the destructor then does nothing.
 */
#include "settings/settings_lock.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The open folder's descriptor (-1 until locked) and how many live SettingsLock objects in this
// process rely on it.
struct HeldFolder {
    int fd = -1;
    int count = 0;
};

// flock belongs to an open file: a second open of the folder in this process would wait
// for the first, so nested locks share one.
std::mutex &HeldMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<QString, HeldFolder> &Held() {
    static std::map<QString, HeldFolder> held;
    return held;
}

enum class LockResult { Taken, Busy, Unsupported };

// A negative wait blocks in flock and retries only after EINTR. Otherwise it makes non-blocking
// attempts 20 ms apart until the deadline; a wait of 30000 ms gives roughly 1500 tries. Any errno
// other than EWOULDBLOCK or EINTR ends with Unsupported.
LockResult Lock(int fd, int waitMs) {
    if (waitMs < 0) {
        while (flock(fd, LOCK_EX) != 0)
            if (errno != EINTR)
                return LockResult::Unsupported;
        return LockResult::Taken;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return LockResult::Taken;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return LockResult::Unsupported;
        if (std::chrono::steady_clock::now() >= deadline)
            return LockResult::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

SettingsLock::SettingsLock(const QString &settingsPath, int waitMs) {
    // canonicalFilePath is empty for a folder that does not exist, and it resolves links, so two
    // spellings of one folder share a map entry.
    const QString folder = QFileInfo(QFileInfo(settingsPath).absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return; // no folder: no file to protect yet
    std::lock_guard<std::mutex> guard(HeldMutex());
    // operator[] creates an entry with count 0 when none exists, so each failure below must erase
    // it again.
    HeldFolder &held = Held()[folder];
    if (held.count > 0) {
        ++held.count;
        folder_ = folder;
        state_ = State::Held;
        return;
    }
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs started by exec.
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Held().erase(folder);
        return;
    }
    const LockResult result = Lock(fd, waitMs);
    if (result != LockResult::Taken) {
        // A file system without locks is saved to as before, unlocked.
        close(fd);
        Held().erase(folder);
        state_ = result == LockResult::Busy ? State::Busy : State::NoFolder;
        return;
    }
    held.fd = fd;
    held.count = 1;
    folder_ = folder;
    state_ = State::Held;
}

SettingsLock::~SettingsLock() {
    if (state_ != State::Held)
        return;
    std::lock_guard<std::mutex> guard(HeldMutex());
    const auto it = Held().find(folder_);
    // Only the last of the nested locks closes the descriptor.
    if (it == Held().end() || --it->second.count > 0)
        return;
    close(it->second.fd); // releases the lock
    Held().erase(it);
}
