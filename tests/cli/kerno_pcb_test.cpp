#include "kerno_run.h"

namespace {

using KernoPcb = KernoTest;

TEST_F(KernoPcb, TracksOfAPicture) {
    const QString bmp =
        Bmp("board.bmp", 16, 8,
            {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {0, 0}});
    const QString out = dir.filePath("board.pcb");
    const KernoRun run = Run({"pcb", bmp, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(FileBytes(out), "PCB FILE 6 VERSION 2.70\r\n0 1 0 0 0 0 0 0 0 0\r\n"
                              "FT\r\n0 0 0 0 0 0 1 1 0 0\r\n 0 0 1\r\n"
                              "FT\r\n0 0 3 5 10 5 1 1 0 0\r\n 0 0 1\r\n\r\nENDPCB\r\n");
}

TEST_F(KernoPcb, APngTracesAsItsBmpDoes) {
    const QVector<QPoint> ink = {{3, 5}, {4, 5}, {5, 5}, {0, 0}};
    const QString bmp = Bmp("board.bmp", 16, 8, ink);
    const QString png = dir.filePath("board.png");
    ASSERT_TRUE(QImage(bmp).save(png, "PNG"));
    ASSERT_EQ(Run({"pcb", bmp, "-o", dir.filePath("from-bmp.pcb")}).exitCode, 0);
    const KernoRun run = Run({"pcb", png, "-o", dir.filePath("from-png.pcb")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(FileBytes(dir.filePath("from-png.pcb")), FileBytes(dir.filePath("from-bmp.pcb")));
}

TEST_F(KernoPcb, DefaultFileAndErrors) {
    const QString bmp = Bmp("blank.bmp", 8, 8, {});
    EXPECT_EQ(Run({"pcb", bmp}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("POS.TXT")));
    const KernoRun missing = Run({"pcb", "nothing.bmp"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith("kerno: pcb: ")) << missing.err.toStdString();
    EXPECT_EQ(Run({"pcb"}).exitCode, 2);
    EXPECT_EQ(Run({"pcb", bmp, "--what"}).exitCode, 2);
}

} // namespace
