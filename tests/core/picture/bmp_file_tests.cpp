#include "picture/bmp_file.h"
#include "picture/work_picture.h"
#include "picture_art.h"

#include "core_error.h"
#include "support/file_bytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

void PutLE(std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A BMP file as a Windows program writes it: bottom-up rows padded to 4 bytes, BGR colours.
// `pixel` gives a palette index (up to 8 bits) or an RGB colour (24 and 32 bits).
std::string BmpBytes(int width, int height, int depth, const QVector<QRgb> &palette,
                     const std::function<uint32_t(int, int)> &pixel) {
    int rowBytes = (width * depth + 31) / 32 * 4;
    uint32_t dataOffset = 14 + 40 + 4 * uint32_t(palette.size());
    std::string out = "BM";
    PutLE(out, dataOffset + uint32_t(rowBytes * height), 4);
    PutLE(out, 0, 4);
    PutLE(out, dataOffset, 4);
    for (uint32_t field : {40u, uint32_t(width), uint32_t(height)})
        PutLE(out, field, 4);
    PutLE(out, 1, 2);
    PutLE(out, uint32_t(depth), 2);
    for (uint32_t field :
         {0u, uint32_t(rowBytes * height), 2835u, 2835u, uint32_t(palette.size()), 0u})
        PutLE(out, field, 4);
    for (QRgb c : palette)
        PutLE(out, uint32_t(qBlue(c) | qGreen(c) << 8 | qRed(c) << 16), 4);
    for (int y = height - 1; y >= 0; --y) {
        std::string row(size_t(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            uint32_t value = pixel(x, y);
            if (depth >= 24) {
                size_t at = size_t(x * depth / 8);
                row[at] = char(qBlue(value));
                row[at + 1] = char(qGreen(value));
                row[at + 2] = char(qRed(value));
            } else {
                int bit = x * depth;
                int shift = 8 - depth - bit % 8;
                row[size_t(bit / 8)] = char(row[size_t(bit / 8)] | char(value << shift));
            }
        }
        out += row;
    }
    return out;
}

const QVector<QRgb> kBlackWhite = {qRgb(0, 0, 0), qRgb(255, 255, 255)};

// A 9 x 3 picture with ink on its diagonal, in every depth.
uint32_t DiagonalIndex(int x, int y) {
    return x == y ? 0 : 1;
}

class BmpFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;

    QString Write(const QString &name, const std::string &bytes) {
        QString path = dir.filePath(name);
        EXPECT_TRUE(WriteFileBytes(path, QByteArray::fromStdString(bytes)));
        return path;
    }
    std::string Read(const QString &path) { return FileBytes(path).toStdString(); }
};

const Art kDiagonal = {"#........", ".#.......", "..#......"};

TEST_F(BmpFileTest, LoadsEveryDepthKeepingItsForm) {
    QVector<QRgb> sixteen, eight;
    for (int i = 0; i < 16; ++i)
        sixteen.append(i == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255 - i));
    for (int i = 0; i < 20; ++i)
        eight.append(i == 0 ? qRgb(0, 0, 0) : qRgb(200 + i, 255, 255));
    struct Case {
        const char *name;
        std::string bytes;
        PictureForm form; // as loaded for a colour output format
    } const cases[] = {
        {"mono.bmp", BmpBytes(9, 3, 1, kBlackWhite, DiagonalIndex), PictureForm::Monochrome},
        {"swapped.bmp",
         BmpBytes(9, 3, 1, {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                  [](int x, int y) { return 1 - DiagonalIndex(x, y); }),
         PictureForm::Monochrome},
        {"four.bmp", BmpBytes(9, 3, 4, sixteen, [](int x, int y) { return x == y ? 0 : 15; }),
         PictureForm::Colour},
        {"eight.bmp", BmpBytes(9, 3, 8, eight, [](int x, int y) { return x == y ? 0 : 19; }),
         PictureForm::Indexed},
        {"true.bmp",
         BmpBytes(9, 3, 24, {}, [](int x, int y) { return x == y ? 0x102030 : 0xF0F0E0; }),
         PictureForm::Colour},
        {"thirtytwo.bmp",
         BmpBytes(9, 3, 32, {}, [](int x, int y) { return x == y ? 0x300000 : 0xFFFFFF; }),
         PictureForm::Colour},
    };
    for (const Case &c : cases) {
        QString path = Write(c.name, c.bytes);
        WorkPicture kept, reduced;
        LoadBmpFile(kept, path, 6);
        LoadBmpFile(reduced, path, 0);
        EXPECT_EQ(kept.Form(), c.form) << c.name;
        EXPECT_EQ(reduced.Form(), PictureForm::Monochrome) << c.name;
        EXPECT_EQ(ArtOf(reduced), kDiagonal) << c.name;
    }
}

TEST_F(BmpFileTest, EightBitFileKeepsItsPalette) {
    QVector<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, 255 - i, (i * 7) & 0xFF));
    QString path = Write(
        "pal.bmp", BmpBytes(4, 2, 8, palette, [](int x, int y) { return uint32_t(x * 50 + y); }));
    WorkPicture picture;
    LoadBmpFile(picture, path, 5);
    EXPECT_EQ(picture.ExportIndexed(), (std::vector<uint8_t>{0, 50, 100, 150, 1, 51, 101, 151}));
    EXPECT_EQ(picture.Palette(), palette);
}

// Only an 8-bit picture keeps its indices; a 16-colour file is reduced to the halftone palette
// like any other colour picture, so its black and white reach the NES colour map as 0 and 255.
TEST_F(BmpFileTest, SixteenColourFileIsIndexedWithTheHalftonePalette) {
    QVector<QRgb> vga;
    for (int i = 0; i < 16; ++i)
        vga.append(i == 0 ? qRgb(0, 0, 0) : i == 15 ? qRgb(255, 255, 255) : qRgb(128, 0, i));
    QString path = Write("vga.bmp", BmpBytes(3, 1, 4, vga, [](int x, int) {
                             return x == 0 ? 0u : x == 1 ? 15u : 1u;
                         }));
    WorkPicture picture;
    LoadBmpFile(picture, path, 5);
    EXPECT_EQ(picture.GetPixel(2, 0), int(qRgb(128, 0, 1) & 0xFFFFFF));
    const std::vector<uint8_t> indexed = picture.ExportIndexed();
    ASSERT_EQ(indexed.size(), 3u);
    EXPECT_EQ(indexed[0], 0);
    EXPECT_EQ(indexed[1], 255);
    EXPECT_EQ(indexed[2], 1) << "(128, 0, 1) is nearest to the system colour (128, 0, 0)";
    EXPECT_EQ(picture.Palette()[255] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(BmpFileTest, BadFilesFailNamingFileAndReasonAndChangeNothing) {
    std::string good = BmpBytes(9, 3, 24, {}, [](int, int) { return 0u; });
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(dir.filePath("icon.bmp"), "ICO"));
    ASSERT_TRUE(icon.save(dir.filePath("png.bmp"), "PNG"));
    struct Case {
        QString name;
        std::optional<std::string> bytes; // none: the file is left as it is (or missing)
        std::string reason;
    } const cases[] = {
        {"missing.bmp", std::nullopt, "no such file"},
        {"icon.bmp", std::nullopt, "not a BMP file"},
        {"png.bmp", std::nullopt, "not a BMP file"},
        {"empty.bmp", "", "not a BMP file"},
        {"header.bmp", good.substr(0, 20), "file is truncated"},
        {"pixels.bmp", good.substr(0, good.size() - 5), "file is truncated"},
        {"garbage.bmp", "BM" + std::string(60, '\x7F'), ""},
    };
    for (const Case &c : cases) {
        QString path = c.bytes ? Write(c.name, *c.bytes) : dir.filePath(c.name);
        WorkPicture picture = PictureFromArt({"#."});
        try {
            LoadBmpFile(picture, path, 0);
            ADD_FAILURE() << c.name.toStdString() << " loaded";
        } catch (const CoreError &error) {
            std::string message = error.what();
            EXPECT_EQ(message.rfind("Cannot open \"" + path.toStdString() + "\": ", 0), 0u)
                << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_EQ(ArtOf(picture), (Art{"#."})) << c.name.toStdString();
    }
}

TEST_F(BmpFileTest, MonochromeSavesAsOneBitWithBlackWhitePalette) {
    QString path = dir.filePath("saved.bmp");
    SaveBmpFile(PictureFromArt(kDiagonal), path);
    std::string bytes = Read(path);
    ASSERT_GT(bytes.size(), 62u);
    EXPECT_EQ(bytes[28], 1) << "bits per pixel";
    EXPECT_EQ(bytes.substr(54, 8), std::string("\0\0\0\0\xFF\xFF\xFF\0", 8)) << "palette";
    WorkPicture loaded;
    LoadBmpFile(loaded, path, 6);
    EXPECT_EQ(loaded.Form(), PictureForm::Monochrome);
    EXPECT_EQ(ArtOf(loaded), kDiagonal);
}

TEST_F(BmpFileTest, IndexedAndColourPicturesRoundTrip) {
    WorkPicture indexed = PictureFromArt(kDiagonal);
    indexed.ToIndexed();
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(12, 34, 56));
    WorkPicture colour(image);
    for (WorkPicture *picture : {&indexed, &colour}) {
        QString path = dir.filePath("round.bmp");
        SaveBmpFile(*picture, path);
        WorkPicture loaded;
        LoadBmpFile(loaded, path, 6);
        EXPECT_EQ(loaded.Form(), picture->Form());
        EXPECT_EQ(loaded.Width(), picture->Width());
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x)
                EXPECT_EQ(loaded.GetPixel(x, y), picture->GetPixel(x, y));
    }
}

TEST_F(BmpFileTest, FailedSaveKeepsTheOldFile) {
    QString path = Write("old.bmp", "old bytes");
    WorkPicture empty;
    empty.Resize(0, 4);
    EXPECT_THROW(SaveBmpFile(empty, path), CoreError);
    EXPECT_EQ(Read(path), "old bytes");
    try {
        SaveBmpFile(PictureFromArt({"#"}), dir.filePath("no/such/folder.bmp"));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const CoreError &error) {
        EXPECT_NE(std::string(error.what()).find("Cannot save \""), std::string::npos);
    }
}

} // namespace
