// Pictures of every format through the command line: from a pipe, refused when they lie,
// and for match as for make.
#include "kerno_run.h"

#include <QFile>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using KernoPicture = KernoTest;

// Writes the bytes into the FIFO once a reader has opened it, as a shell pipe does; gives
// up after 30 s without a reader.
std::thread Feed(const QString &fifo, const QByteArray &bytes) {
    return std::thread([path = QFile::encodeName(fifo), bytes] {
        for (int tries = 0; tries < 3000; ++tries) {
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                ::usleep(10000);
                continue;
            }
            ::fcntl(fd, F_SETFL, 0);
            for (qsizetype at = 0; at < bytes.size();) {
                const ssize_t wrote =
                    ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
                if (wrote <= 0)
                    break;
                at += wrote;
            }
            ::close(fd);
            return;
        }
    });
}

TEST_F(KernoPicture, PicturesFromAPipeGiveTheFilesData) {
    std::signal(SIGPIPE, SIG_IGN); // a reader that stops early must not end the test
    const QString bmp = Bmp("g.bmp", 10, 9, {{0, 0}, {1, 1}, {9, 8}, {4, 4}});
    const QString png = dir.filePath("g.png");
    ASSERT_TRUE(QImage(bmp).save(png, "png"));
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {bmp, png}) {
        SCOPED_TRACE(path.toStdString());
        const QStringList expected =
            Run({"make", "--picture", path, "--notes", "none", "--format", "vmono"}).lines();
        ASSERT_FALSE(expected.isEmpty());
        std::thread feeder = Feed(fifo, FileBytes(path));
        const KernoRun run =
            Run({"make", "--picture", fifo, "--notes", "none", "--format", "vmono"});
        feeder.join();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.lines(), expected);
    }
}

TEST_F(KernoPicture, APictureThatEndsEarlyIsRefusedWithTheReason) {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, (x * x + y * 13) % 5 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QString whole = dir.filePath("whole.jpg");
    ASSERT_TRUE(image.save(whole, "jpg"));
    const QByteArray bytes = FileBytes(whole);
    const QString half = dir.filePath("half.jpg");
    ASSERT_TRUE(WriteFileBytes(half, bytes.left(bytes.size() * 3 / 4)));
    const QString out = dir.filePath("out.txt");
    const KernoRun run = Run({"make", "--picture", half, "-o", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("the JPEG image data ends after")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(half)) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(Run({"make", "--picture", whole, "-o", out}).exitCode, 0);
}

TEST_F(KernoPicture, MatchReadsEveryFormatAsMakeDoes) {
    const QString bmp = Bmp("g.bmp", 8, 8, {{0, 0}, {1, 0}, {7, 7}, {2, 5}});
    const QString bytes = dir.filePath("want.txt");
    ASSERT_EQ(Run({"make", "--picture", bmp, "--format", "vmono-lsb", "--notes", "none",
                   "--no-autoname", "--no-wh", "-o", bytes})
                  .exitCode,
              0);
    for (const char *format : {"png", "xpm", "pbm"}) {
        const QString path = dir.filePath(QStringLiteral("g.") + QLatin1String(format));
        ASSERT_TRUE(QImage(bmp).save(path, format));
        const KernoRun run = Run({"match", "--bytes", bytes, "--picture", path});
        EXPECT_EQ(run.exitCode, 0) << format << run.err.toStdString();
        EXPECT_EQ(run.lines(), QStringList{"--format vmono-lsb --no-wh"}) << format;
    }
}

} // namespace
