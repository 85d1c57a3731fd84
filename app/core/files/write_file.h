#pragma once
// Writing the files the program keeps, so that a fault never costs the old file.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

/// A file being replaced. A regular (or missing) file is written to a temporary file beside
/// it, and Commit renames that over it after every write, the flush and fsync succeeded; a
/// device, FIFO or other special file is written in place and never replaced; a symlink stays
/// a link and the file it points to is replaced (a chain of links that never ends is refused
/// with the system's "Too many levels of symbolic links"). The folder must exist: it is never
/// created. Without Commit (a failure, an exception) the temporary file is removed and the old
/// file stays exactly as it was.
///
/// Where the file system allows it the temporary file has no name until Commit (O_TMPFILE),
/// so a process killed outright leaves nothing behind; elsewhere it is a hidden
/// ".<name>.XXXXXX" beside the target.
///
/// Failures throw CoreError with the system's reason ("No space left on device"):
/// `Cannot create file <path>: <reason>` when the file cannot be opened, `Cannot write file
/// <path>: <reason>` when a write or the commit fails. With `action` ("Cannot save") the
/// message reads `<action> "<path>": <reason>` instead.
class ReplacedFile {
  public:
    explicit ReplacedFile(const QString &path, const char *action = nullptr);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile &) = delete;
    ReplacedFile &operator=(const ReplacedFile &) = delete;

    /// Writes all `size` bytes (a short write is retried until done or failed).
    void Write(const char *data, qint64 size);
    void Write(const QByteArray &bytes) { Write(bytes.constData(), bytes.size()); }

    /// Flushes, syncs and puts the file in place: Prepare, then Publish. Called once.
    void Commit();

    /// The first half of Commit, where every failure of a full disk shows: syncs the new
    /// file and gives it its hidden name beside the target. The target is not touched yet;
    /// a failure removes the new file.
    void Prepare();
    /// The second half: renames the prepared file over the target.
    void Publish();
    /// Drops the new file; the target stays as it was.
    void Discard();

    /// The path as named by the caller.
    const QString &Path() const { return path_; }
    /// The file replaced: the path, or where its symlinks end.
    const QByteArray &Target() const { return target_; }

  private:
    [[noreturn]] void Fail(bool creating, int error);
    void LinkUnnamed();

    QString path_;
    const char *action_;
    QByteArray target_;
    QByteArray temp_; // the temporary file's name; empty while it has none
    int fd_ = -1;
    bool inPlace_ = false;  // a special file, written where it is
    bool unnamed_ = false;  // opened with O_TMPFILE and not linked yet
    bool prepared_ = false; // Prepare done, Publish not yet
    unsigned mode_ = 0;
    static constexpr unsigned kNoOwner = ~0u;
    unsigned owner_ = kNoOwner;
    unsigned group_ = kNoOwner;
};

/// The files one run replaces, all of them or none: each is opened (Add) before the run
/// writes anything, so a missing folder or a file that may not be written stops the run
/// before it starts; Commit first prepares every file (where a full disk shows) and only
/// then renames them over their targets. Without Commit every target stays as it was.
class TargetSet {
  public:
    /// Opens `path` as a ReplacedFile of the set; throws CoreError as ReplacedFile does, and
    /// when `path` is the same file as one already in the set.
    ReplacedFile &Add(const QString &path, const char *action = nullptr);
    /// Prepares every file, then publishes them in the order they were added. Throws
    /// CoreError when one cannot be prepared; then no target is touched.
    void Commit();
    bool Empty() const { return files_.empty(); }

  private:
    std::vector<std::unique_ptr<ReplacedFile>> files_;
};

/// Whether ReplacedFile may use unnamed temporary files (on by default); tests turn it
/// off to run the named fallback of file systems without O_TMPFILE.
void UseUnnamedTemporaryFiles(bool use);

/// Replaces the file at `path` with `bytes` through a ReplacedFile.
void ReplaceFile(const QString &path, const QByteArray &bytes, const char *action = nullptr);

/// A file that one run appends to block after block. It is locked (flock, exclusive) from
/// the constructor to the end, so that the blocks of two runs never interleave: a second
/// run, or AppendToFile, waits until the first is done. Each block goes out in one write in
/// append mode, so a run that is killed leaves whole blocks; `lineBreak` (CR LF, say) is put
/// before the first block when a non-empty file does not end with '\n' or '\r'. A missing
/// file is created, a missing folder is an error; a file this object created and never
/// wrote is removed again. A FIFO or device is opened for writing only.
/// When a write fails, the part of its block that was written is taken back (the bytes
/// before it are never touched). Throws CoreError like ReplacedFile.
class AppendedFile {
  public:
    /// Opens and locks the file. `waitMs` bounds the wait for another writer's lock
    /// (negative: no bound); past it, the file is refused as being written by another
    /// program. A file that this process is appending to already is refused at once.
    AppendedFile(const QString &path, const QByteArray &lineBreak = {}, int waitMs = -1);
    ~AppendedFile();
    AppendedFile(const AppendedFile &) = delete;
    AppendedFile &operator=(const AppendedFile &) = delete;

    void Append(const QByteArray &block);
    /// Where the first block's bytes begin in the file (after the line break put before
    /// it); -1 until a block is written, or when the file is not a regular file.
    qint64 Start() const { return start_; }

  private:
    [[noreturn]] void Fail(bool creating, int error);
    void Close();

    QString path_;
    QByteArray native_;
    QByteArray lineBreak_;
    int fd_ = -1;
    bool regular_ = false;
    bool created_ = false;
    bool written_ = false;
    qint64 start_ = -1;
    unsigned long long device_ = 0, inode_ = 0; // the file, while it is registered
};

/// Appends `block` to the file at `path` through an AppendedFile: one write in append
/// mode under the file's lock (waiting up to ten seconds for another writer), so other
/// processes appending at the same time never lose or tear a block. When the write
/// fails, the part of the block that was written is taken back and a file this call
/// created is removed again. Throws CoreError like ReplacedFile.
void AppendToFile(const QString &path, const QByteArray &block, const QByteArray &lineBreak = {});

/// True when both paths name one existing file (through links, other spellings or hard
/// links), as when a library would be written over the list it is made from.
bool IsSameFile(const QString &first, const QString &second);

/// The system's text for an errno value ("No space left on device").
QString SystemReason(int error);
