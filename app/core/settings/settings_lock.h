#pragma once
// Runs that read the settings file, change it and write it back take this lock around the
// whole of it, so that two runs at once (two `kerno make --save`, the window closing while
// kerno saves) update the file one after the other and lose no update, such as the array
// counter.

#include <QString>

/// An exclusive advisory lock (flock) on the folder that holds a settings file, held while
/// the object lives. The folder, not the file, is locked because the file is replaced on
/// every save, and no lock file is left beside it. Locks of the same folder in one process
/// nest: the first takes it, the last releases it.
class SettingsLock {
  public:
    enum class State {
        Held,     ///< the lock is this process's
        NoFolder, ///< the folder does not exist or cannot be opened: there is nothing to lock
        Busy,     ///< another process held it longer than the wait
    };

    /// Takes the lock for the settings file at `settingsPath`. `waitMs` < 0 waits as long
    /// as it takes; otherwise at most that many milliseconds.
    explicit SettingsLock(const QString &settingsPath, int waitMs = -1);
    ~SettingsLock();
    SettingsLock(const SettingsLock &) = delete;
    SettingsLock &operator=(const SettingsLock &) = delete;

    State state() const { return state_; }

  private:
    QString folder_;
    State state_ = State::NoFolder;
};
