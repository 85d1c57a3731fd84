#include "batch/bin_library.h"

#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folder of a path the user names is never made; only the default Font.dat's may be,
// as it lies in the user's data folder that may not exist yet.
const QString &WithFolderWhenDefault(const QString &path) {
    if (QCoreApplication::instance() &&
        QFileInfo(path).absoluteFilePath() == QFileInfo(DefaultFontDatPath()).absoluteFilePath())
        QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

} // namespace

BinLibraryFile::BinLibraryFile(const QString &path)
    : own_(std::make_unique<ReplacedFile>(WithFolderWhenDefault(path))), file_(*own_) {}

BinLibraryFile::BinLibraryFile(TargetSet &targets, const QString &path)
    : file_(targets.Add(WithFolderWhenDefault(path))) {}

void BinLibraryFile::WriteRecord(const std::vector<uint8_t> &record) {
    pending_.insert(pending_.end(), record.begin(), record.end());
    ++records_;
    if (pending_.size() >= kWriteBytes)
        Flush();
}

void BinLibraryFile::Flush() {
    file_.Write(reinterpret_cast<const char *>(pending_.data()), qint64(pending_.size()));
    pending_.clear();
}

void BinLibraryFile::Commit() {
    Flush();
    file_.Commit();
}

QString FontDatPathFor(const QString &programDir, const QString &userDataDir) {
    const QFileInfo program(programDir);
    if (program.isDir() && program.isWritable() && !IsInstalledProgramDir(programDir))
        return QDir(programDir).filePath(QStringLiteral("Font.dat"));
    return QDir(userDataDir).filePath(QStringLiteral("Runeplot/Font.dat"));
}

QString DefaultFontDatPath() {
    return FontDatPathFor(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}
