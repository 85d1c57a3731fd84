#pragma once
// Writing the files the program keeps, so that a fault never costs the old file.

#include <QByteArray>
#include <QString>

/// A file being replaced. A regular (or missing) file is written to a temporary file beside
/// it, and Commit renames that over it after every write, the flush and fsync succeeded; a
/// device, FIFO or other special file is written in place and never replaced; a symlink stays
/// a link and the file it points to is replaced. The folder must exist: it is never created.
/// Without Commit (a failure, an exception) the temporary file is removed and the old file
/// stays exactly as it was.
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

    /// Flushes, syncs and puts the file in place. Called once.
    void Commit();

    /// The path as named by the caller.
    const QString &Path() const { return path_; }

  private:
    [[noreturn]] void Fail(bool creating, int error);
    void Discard();

    QString path_;
    const char *action_;
    QByteArray target_; // the file replaced: the path, or where its symlinks end
    QByteArray temp_;   // empty when writing in place
    int fd_ = -1;
    unsigned mode_ = 0;
    static constexpr unsigned kNoOwner = ~0u;
    unsigned owner_ = kNoOwner;
    unsigned group_ = kNoOwner;
};

/// Replaces the file at `path` with `bytes` through a ReplacedFile.
void ReplaceFile(const QString &path, const QByteArray &bytes, const char *action = nullptr);

/// Appends `block` to the file at `path` in one write in append mode, so that other
/// processes appending at the same time never lose or tear a block; the file is locked
/// while its last byte is read, so `lineBreak` (CR LF, say) is put first when a non-empty
/// file does not end with '\n' or '\r'. A missing file is created, a missing folder is an
/// error. When the write fails, the part of the block that was written is taken back (the
/// bytes before it, and any written after it by others, are never touched) and a file this
/// call created is removed again. Throws CoreError like ReplacedFile.
void AppendToFile(const QString &path, const QByteArray &block, const QByteArray &lineBreak = {});

/// True when both paths name one existing file (through links, other spellings or hard
/// links), as when a library would be written over the list it is made from.
bool IsSameFile(const QString &first, const QString &second);

/// The system's text for an errno value ("No space left on device").
QString SystemReason(int error);
