#include "output/export_file.h"

#include "base/core_error.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct ExportFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath("font.c");
    const QStringList doc = {"unsigned char code Bmp001[]=", "{", "0x01,", "};"};
    const QByteArray block = "/* A */\r\nunsigned char code Bmp001[]=\r\n{\r\n0x01,\r\n};\r\n";
};

TEST_F(ExportFixture, TwiceAppendsTheSameBlockTwice) {
    EXPECT_EQ(DoToFile(path, "A", doc), "font.c");
    EXPECT_EQ(FileBytes(path), block);
    DoToFile(path, "A", doc);
    EXPECT_EQ(FileBytes(path), block + block);
}

TEST_F(ExportFixture, ExistingBytesStayExactly) {
    // Latin-1 bytes, a lone CR and no final line break: none of it may be re-encoded.
    const QByteArray old = "caf\xe9\rold line\n\xff tail";
    ASSERT_TRUE(WriteFileBytes(path, old));
    DoToFile(path, "A", doc);
    EXPECT_EQ(FileBytes(path), old + "\r\n" + block);
}

TEST_F(ExportFixture, EmptyPaneGivesOnlyTheSourceLine) {
    ASSERT_TRUE(WriteFileBytes(path, ""));
    DoToFile(path, "", {});
    EXPECT_EQ(FileBytes(path), "/*  */\r\n");
}

TEST_F(ExportFixture, UnwritablePlaceNamesTheFileAndCreatesNothing) {
    const QString missing = dir.filePath("no/such/folder/font.c");
    try {
        DoToFile(missing, "A", doc);
        FAIL() << "no error";
    } catch (const CoreError &e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create file " + missing.toStdString()),
                  std::string::npos);
    }
    EXPECT_FALSE(QFile::exists(missing));

    ASSERT_TRUE(WriteFileBytes(path, "keep"));
    QFile::setPermissions(path, QFile::ReadOwner);
    if (QFile(path).open(QIODevice::ReadWrite))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_THROW(DoToFile(path, "A", doc), CoreError);
    EXPECT_EQ(FileBytes(path), "keep");
}

} // namespace
