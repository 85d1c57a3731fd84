// The BIN library file: records in order, put in place only when the run ends.
#include "base/core_error.h"
#include "batch/bin_library.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(BinLibraryFile, CommittedRecordsFollowEachOtherAndReplaceTheOldLibrary) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Font.dat");
    ASSERT_TRUE(WriteFileBytes(path, "old library, longer than the new one"));
    BinLibraryFile library(path);
    library.WriteRecord({0x01, 0x02});
    library.WriteRecord({});
    library.WriteRecord({0xFF});
    EXPECT_EQ(library.RecordCount(), 3);
    EXPECT_EQ(FileBytes(path), QByteArray("old library, longer than the new one"));
    library.Commit();
    EXPECT_EQ(FileBytes(path), QByteArray("\x01\x02\xFF"));
}

TEST(BinLibraryFile, AnUnfinishedRunLeavesTheOldLibraryAndNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Font.dat");
    ASSERT_TRUE(WriteFileBytes(path, "good"));
    {
        BinLibraryFile library(path);
        library.WriteRecord({0x55, 0x66});
    }
    EXPECT_EQ(FileBytes(path), QByteArray("good"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Font.dat"});
}

TEST(BinLibraryFile, ALibraryThatCannotBeCreatedIsAnErrorNamingIt) {
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath("plain-file");
    ASSERT_TRUE(WriteFileBytes(notAFolder, "x"));
    const QString path = notAFolder + "/Font.dat";
    try {
        BinLibraryFile library(path);
        FAIL() << "no error";
    } catch (const CoreError &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(path), -1) << e.what();
    }
    EXPECT_EQ(FileBytes(notAFolder), QByteArray("x"));
}

TEST(FontDatPath, ProgramFolderWhenWritableElseUserData) {
    QTemporaryDir dir;
    EXPECT_EQ(FontDatPathFor(dir.path(), "/data"), dir.filePath("Font.dat"));
    EXPECT_EQ(FontDatPathFor(dir.filePath("missing"), "/data"), QString("/data/Runeplot/Font.dat"));
    // An installed program (its data beside its folder) writes into the user's data folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin") && QDir(dir.path()).mkpath("share/runeplot"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("share/runeplot/GB2312.txt"), QByteArray()));
    EXPECT_EQ(FontDatPathFor(dir.filePath("bin"), "/data"), QString("/data/Runeplot/Font.dat"));
}

} // namespace
