#include "batch/bin_library.h"

#include "batch/file_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

BinLibraryFile::BinLibraryFile(const QString &path) : file_(path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError("Cannot create", path, QStringLiteral("cannot make the folder"));
    // No direct write: the old library must survive a failed run.
    file_.setDirectWriteFallback(false);
    if (!file_.open(QIODevice::WriteOnly))
        throw FileError("Cannot create", path, file_.errorString());
}

void BinLibraryFile::WriteRecord(const std::vector<uint8_t> &record) {
    const auto size = qint64(record.size());
    if (size > 0 && file_.write(reinterpret_cast<const char *>(record.data()), size) != size)
        throw FileError("Cannot write", file_.fileName(), file_.errorString());
    ++records_;
}

void BinLibraryFile::Commit() {
    if (!file_.commit())
        throw FileError("Cannot write", file_.fileName(), file_.errorString());
}

QString FontDatPathFor(const QString &programDir, const QString &userDataDir) {
    const QFileInfo program(programDir);
    if (program.isDir() && program.isWritable())
        return QDir(programDir).filePath(QStringLiteral("Font.dat"));
    return QDir(userDataDir).filePath(QStringLiteral("Runeplot/Font.dat"));
}

QString DefaultFontDatPath() {
    return FontDatPathFor(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}
