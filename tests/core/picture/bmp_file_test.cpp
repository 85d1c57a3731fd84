#include "picture/bmp_file.h"
#include "picture/work_picture.h"
#include "picture_art.h"

#include "base/core_error.h"
#include "support/file_bytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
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

// Any BMP layout: the headers as given, then the table, then `data` at `dataOffset`
// (right after the table when 0).
struct RawBmp {
    uint32_t headerSize = 40;
    int32_t width = 4;
    int32_t height = 1;
    uint16_t depth = 8;
    uint32_t compression = 0;
    QVector<QRgb> palette = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0)};
    std::string masks;
    std::string data;
    uint32_t dataOffset = 0;

    std::string Bytes() const {
        std::string header;
        if (headerSize == 12) {
            PutLE(header, 12, 4);
            PutLE(header, uint32_t(width), 2);
            PutLE(header, uint32_t(height), 2);
            PutLE(header, 1, 2);
            PutLE(header, depth, 2);
        } else {
            for (uint32_t field : {headerSize, uint32_t(width), uint32_t(height)})
                PutLE(header, field, 4);
            PutLE(header, 1, 2);
            PutLE(header, depth, 2);
            for (uint32_t field :
                 {compression, uint32_t(data.size()), 2835u, 2835u, uint32_t(palette.size()), 0u})
                PutLE(header, field, 4);
            header.resize(std::max<size_t>(header.size(), headerSize), '\0');
            if (headerSize > 40 && !masks.empty())
                header.replace(40, masks.size(), masks);
        }
        std::string table = headerSize == 40 ? masks : std::string();
        for (QRgb c : palette) {
            PutLE(table, uint32_t(qBlue(c) | qGreen(c) << 8 | qRed(c) << 16),
                  headerSize == 12 ? 3 : 4);
        }
        const uint32_t offset =
            dataOffset ? dataOffset : uint32_t(14 + header.size() + table.size());
        std::string out = "BM";
        PutLE(out, uint32_t(offset + data.size()), 4);
        PutLE(out, 0, 4);
        PutLE(out, offset, 4);
        out += header + table;
        if (out.size() < offset)
            out.resize(offset, '\0');
        return out.substr(0, offset) + data;
    }
};

std::string Of(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes)
        out += char(b);
    return out;
}

RawBmp Rle8(int width, int height, std::string stream) {
    RawBmp bmp;
    bmp.width = width, bmp.height = height, bmp.compression = 1, bmp.data = std::move(stream);
    return bmp;
}

RawBmp Rle4(int width, int height, std::string stream) {
    RawBmp bmp = Rle8(width, height, std::move(stream));
    bmp.depth = 4, bmp.compression = 2;
    return bmp;
}

// Broken and hostile files: no pixel may be made up, every refusal says what is wrong.
TEST_F(BmpFileTest, BrokenStreamsAndLyingHeadersAreRefusedSayingWhy) {
    RawBmp lyingHeader;
    lyingHeader.depth = 24, lyingHeader.palette = {}, lyingHeader.data = std::string(12, '\x10');
    std::string lying = lyingHeader.Bytes();
    lying[14] = char(124); // a 40-byte header that claims 124 bytes
    RawBmp intoPalette;
    intoPalette.palette = QVector<QRgb>(256, qRgb(1, 2, 3));
    intoPalette.data = std::string(4, '\0');
    std::string offsetInPalette = intoPalette.Bytes();
    offsetInPalette[10] = char(70); // 16 bytes into the 1024-byte table
    offsetInPalette[11] = 0;
    RawBmp huge;
    huge.width = 5793, huge.height = 5793, huge.depth = 24, huge.palette = {};
    RawBmp beyond;
    beyond.data = Of({0, 1, 2, 5});
    RawBmp unknownCompression = Rle8(4, 1, Of({0, 1}));
    unknownCompression.compression = 4;
    RawBmp oddDepth;
    oddDepth.depth = 7;
    struct Case {
        const char *name;
        std::string bytes;
        std::string reason;
    } const cases[] = {
        {"rle8 cut short", Rle8(4, 2, Of({2, 1, 0, 0, 4})).Bytes(), "RLE data ends early"},
        {"rle8 without an end", Rle8(4, 2, Of({4, 1, 0, 0})).Bytes(), "RLE data ends early"},
        {"rle8 run past the row", Rle8(4, 1, Of({5, 1, 0, 1})).Bytes(),
         "RLE data runs past the end of a row"},
        {"rle8 literal past the row", Rle8(4, 1, Of({0, 6, 1, 1, 1, 1, 1, 1, 0, 1})).Bytes(),
         "RLE data runs past the end of a row"},
        {"rle8 literal cut", Rle8(4, 1, Of({0, 4, 1, 1})).Bytes(), "RLE data ends early"},
        {"rle8 past the last row", Rle8(4, 1, Of({0, 0, 0, 0, 1, 1, 0, 1})).Bytes(),
         "RLE data runs past the last row"},
        {"rle8 move out", Rle8(4, 2, Of({0, 2, 9, 0, 0, 1})).Bytes(),
         "RLE move leaves the picture"},
        {"rle4 literal cut", Rle4(6, 1, Of({0, 5, 0x12})).Bytes(), "RLE data ends early"},
        {"header size lies", lying,
         "pixel data offset 54 points into the header or colour table (which end at 138)"},
        {"data offset inside the palette", offsetInPalette,
         "pixel data offset 70 points into the header or colour table (which end at 1078)"},
        {"too large", huge.Bytes(),
         "picture is too large (5793 x 5793 pixels; the limit is 32768 pixels a side and "
         "33554432 pixels in all)"},
        {"index beyond the table", beyond.Bytes(),
         "colour index 5 is beyond the colour table of 3 entries"},
        {"unknown compression", unknownCompression.Bytes(),
         "unsupported compression 4 for 8 bits per pixel"},
        {"odd depth", oddDepth.Bytes(), "unsupported depth of 7 bits per pixel"},
    };
    for (const Case &c : cases) {
        const QString path = Write("hostile.bmp", c.bytes);
        WorkPicture picture = PictureFromArt({"#."});
        try {
            LoadBmpFile(picture, path, 6);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const CoreError &error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot open \"" + path.toStdString() + "\": " + c.reason)
                << c.name;
        }
        EXPECT_EQ(ArtOf(picture), (Art{"#."})) << c.name;
    }
}

// Run-length data, top-down rows, bit fields and the OS/2 header load exactly; pixels an
// RLE stream skips (a move, an early end of line or of the picture) take colour index 0.
TEST_F(BmpFileTest, OtherLayoutsLoadExactly) {
    const QRgb k = qRgb(0, 0, 0), w = qRgb(255, 255, 255), r = qRgb(255, 0, 0);
    RawBmp topDown;
    topDown.depth = 24, topDown.height = -2, topDown.width = 1, topDown.palette = {};
    topDown.data = Of({0, 0, 255, 0, 255, 255, 255, 0}); // red over white, rows padded
    RawBmp sixteen;
    sixteen.depth = 16, sixteen.width = 2, sixteen.compression = 3, sixteen.palette = {};
    sixteen.masks = Of({0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
    sixteen.data = Of({0x00, 0xF8, 0x1F, 0x00}); // 5-6-5: red, blue
    RawBmp os2;
    os2.headerSize = 12, os2.depth = 1, os2.width = 3, os2.palette = {w, k};
    os2.data = Of({0xA0, 0, 0, 0}); // bits 1 0 1: black white black
    struct Case {
        const char *name;
        std::string bytes;
        std::vector<std::vector<QRgb>> rows;
    } const cases[] = {
        {"rle8 runs, literal, move, early ends",
         Rle8(4, 3, Of({2, 2, 0, 2, 1, 0, 0, 0,   // row 0 (bottom): red red, move to x 3
                        1, 1, 0, 0,               // row 1: white, rest skipped
                        0, 3, 1, 2, 1, 0, 0, 1})) // row 2: literal white red white
             .Bytes(),
         {{w, r, w, k}, {w, k, k, k}, {r, r, k, k}}},
        {"rle4 odd literal", Rle4(3, 1, Of({0, 3, 0x12, 0x10, 0, 1})).Bytes(), {{w, r, w}}},
        {"top-down true colour", topDown.Bytes(), {{r}, {w}}},
        {"16-bit fields", sixteen.Bytes(), {{r, qRgb(0, 0, 255)}}},
        {"OS/2 header", os2.Bytes(), {{k, w, k}}},
    };
    for (const Case &c : cases) {
        const QImage image = ReadBmpFile(Write("layout.bmp", c.bytes));
        ASSERT_EQ(image.height(), int(c.rows.size())) << c.name;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, c.rows[size_t(y)][size_t(x)] & 0xFFFFFF)
                    << c.name << " at " << x << "," << y;
    }
}

// A device that never ends, or a folder, is refused at once.
TEST_F(BmpFileTest, EndlessDevicesAndFoldersAreRefused) {
    const struct {
        QString path;
        std::string reason;
    } cases[] = {{"/dev/zero", "not a BMP file"}, {dir.path(), "is a folder"}};
    for (const auto &c : cases) {
        try {
            ReadBmpFile(c.path);
            ADD_FAILURE() << c.path.toStdString() << " loaded";
        } catch (const CoreError &error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST_F(BmpFileTest, IndexedPictureWithFewColoursReopensInTheSameForm) {
    const QVector<QRgb> three = {qRgb(10, 20, 30), qRgb(200, 100, 0), qRgb(255, 255, 255)};
    const QString source = Write(
        "three.bmp", BmpBytes(5, 2, 8, three, [](int x, int y) { return uint32_t((x + y) % 3); }));
    WorkPicture picture;
    LoadBmpFile(picture, source, 6);
    ASSERT_EQ(picture.Form(), PictureForm::Indexed);
    const QString saved = dir.filePath("saved.bmp");
    SaveBmpFile(picture, saved);
    EXPECT_EQ(Read(saved)[28], 8) << "bits per pixel";
    WorkPicture reopened;
    LoadBmpFile(reopened, saved, 6);
    EXPECT_EQ(reopened.Form(), PictureForm::Indexed);
    EXPECT_EQ(reopened.Palette(), picture.Palette());
    EXPECT_EQ(reopened.ExportIndexed(), picture.ExportIndexed());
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
