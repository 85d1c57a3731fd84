#include "picture/picture_file.h"
#include "picture/work_picture.h"
#include "picture_art.h"

#include "core_error.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// A 3 x 1 image: black, white, black, in the given format (a two-entry
// table for the 1-bit and 8-bit ones, white first when `whiteFirst`).
QImage ThreePixels(QImage::Format format, bool whiteFirst = false) {
    QImage image(3, 1, format);
    const QVector<QRgb> table =
        whiteFirst ? QVector<QRgb>{kWhite, kBlack} : QVector<QRgb>{kBlack, kWhite};
    const int black = whiteFirst ? 1 : 0;
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
        format == QImage::Format_Indexed8) {
        image.setColorTable(table);
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, 0, x == 1 ? 1 - black : black);
    } else {
        for (int x = 0; x < 3; ++x)
            image.setPixelColor(x, 0, x == 1 ? QColor(kWhite) : QColor(kBlack));
    }
    return image;
}

// A GIF file of the art, black and white, written by hand since Qt reads GIF
// but does not write it. A clear code before every two pixels keeps every
// code 3 bits wide, so no compression has to be done.
QByteArray GifOfArt(const Art &art) {
    const int width = int(art[0].size());
    const int height = int(art.size());
    QByteArray out("GIF89a");
    const auto word = [&out](int value) {
        out.append(char(value & 0xFF));
        out.append(char(value >> 8));
    };
    word(width);
    word(height);
    out.append("\x80\x00\x00", 3);                     // a global table of two colours
    out.append("\x00\x00\x00\xFF\xFF\xFF", 6);          // black, white
    out.append("\x2C\x00\x00\x00\x00", 5);             // image at 0, 0
    word(width);
    word(height);
    out.append("\x00\x02", 2); // no local table; LZW codes start at 2 bits + 1
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    const auto code = [&](int value) {
        bits |= quint32(value) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int pixel = 0;
    for (const std::string &row : art) {
        for (char c : row) {
            if (pixel++ % 2 == 0)
                code(4); // clear
            code(c == '#' ? 0 : 1);
        }
    }
    code(5); // end
    if (count > 0)
        data.append(char(bits & 0xFF));
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append("\x00\x3B", 2);
    return out;
}

struct FormCase {
    const char *name;
    QImage image;
    QImage::Format format;
    PictureForm form;
};

TEST(PictureFile, ReadImagesComeInTheFormsOfBmpFiles) {
    QImage transparent(2, 1, QImage::Format_ARGB32);
    transparent.setPixel(0, 0, qRgba(0, 0, 0, 0));   // clear: paper
    transparent.setPixel(1, 0, qRgba(0, 0, 0, 255)); // opaque black: ink
    QImage grey(3, 1, QImage::Format_Grayscale8);
    grey.fill(0);
    grey.setPixel(1, 0, 255);
    QImage redWhite = ThreePixels(QImage::Format_Mono);
    redWhite.setColorTable({qRgb(255, 0, 0), kWhite});
    const FormCase cases[] = {
        {"black and white, 1 bit", ThreePixels(QImage::Format_Mono), QImage::Format_Mono,
         PictureForm::Monochrome},
        {"white first, 1 bit", ThreePixels(QImage::Format_Mono, true), QImage::Format_Mono,
         PictureForm::Monochrome},
        {"LSB first, 1 bit", ThreePixels(QImage::Format_MonoLSB, true), QImage::Format_Mono,
         PictureForm::Monochrome},
        {"red and white, 1 bit", redWhite, QImage::Format_Mono, PictureForm::Colour},
        {"paletted, 8 bit", ThreePixels(QImage::Format_Indexed8), QImage::Format_Indexed8,
         PictureForm::Indexed},
        {"grey, 8 bit", grey, QImage::Format_Indexed8, PictureForm::Indexed},
        {"true colour", ThreePixels(QImage::Format_RGB888), QImage::Format_RGB32,
         PictureForm::Colour},
        {"transparent", transparent, QImage::Format_RGB32, PictureForm::Colour},
    };
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage read = AsBmpForms(c.image);
        EXPECT_EQ(read.format(), c.format);
        EXPECT_EQ(WorkPicture(read).Form(), c.form);
        // Every pixel keeps its colour; transparency is paper.
        for (int x = 0; x < c.image.width(); ++x) {
            const QColor was = c.image.pixelColor(x, 0);
            const QRgb expected = was.alpha() == 0 ? kWhite : was.rgb();
            EXPECT_EQ(read.pixel(x, 0) | 0xFF000000u, expected | 0xFF000000u) << "x " << x;
        }
    }
}

TEST(PictureFile, CommonFormatsOpenAndReduceAsBmpFilesDo) {
    QTemporaryDir folder;
    const Art art = {"#..#", ".##.", "#..#"};
    const QImage colour = PictureFromArt(art).Image().convertToFormat(QImage::Format_RGB32);
    for (const char *format : {"png", "gif", "jpg", "bmp"}) {
        SCOPED_TRACE(format);
        // Named .dat: the content tells the format, not the name.
        const QString path = folder.filePath(QStringLiteral("picture.%1.dat").arg(format));
        if (QByteArray(format) == "gif") {
            QFile gif(path);
            ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
            gif.write(GifOfArt(art));
        } else {
            ASSERT_TRUE(colour.save(path, format));
        }
        WorkPicture picture;
        LoadPictureFile(picture, path, 0);
        EXPECT_EQ(picture.Form(), PictureForm::Monochrome);
        EXPECT_EQ(ArtOf(picture), art);
        // A colour output format keeps the colours.
        LoadPictureFile(picture, path, 4);
        EXPECT_EQ(picture.Width(), 4);
        EXPECT_NE(picture.Form(), PictureForm::Monochrome);
    }
}

TEST(PictureFile, UnreadableFilesChangeNothingAndSayWhy) {
    QTemporaryDir folder;
    const QString junk = folder.filePath("junk.png");
    QFile text(junk);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture in here\n");
    text.close();
    const QString wide = folder.filePath("wide.png");
    ASSERT_TRUE(QImage(kMaxPictureFileSide + 1, 1, QImage::Format_Mono).save(wide));
    const QString missing = folder.filePath("missing.png");
    const WorkPicture before = PictureFromArt({"#."});
    for (const auto &[path, reason] : {std::pair{junk, "not a picture file"},
                                       std::pair{wide, "4097 x 1 pixels"},
                                       std::pair{missing, "Cannot open"}}) {
        SCOPED_TRACE(path.toStdString());
        WorkPicture picture = before;
        try {
            LoadPictureFile(picture, path, 0);
            ADD_FAILURE() << "loaded";
        } catch (const CoreError &error) {
            EXPECT_NE(std::string(error.what()).find(path.toStdString()), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
        EXPECT_EQ(ArtOf(picture), ArtOf(before));
    }
}

TEST(PictureFile, PngKeepsTheFormAndBmpStaysTheDefault) {
    QTemporaryDir folder;
    const WorkPicture mono = PictureFromArt({"#.#", "...", "##."});
    const QString png = folder.filePath("glyph.PNG");
    SavePictureFile(mono, png);
    QImageReader reader(png);
    EXPECT_EQ(reader.format(), "png");
    const QImage back = reader.read();
    EXPECT_EQ(back.format(), QImage::Format_Mono);
    EXPECT_EQ(ArtOf(WorkPicture(AsBmpForms(back))), ArtOf(mono));

    const QString other = folder.filePath("glyph.img");
    SavePictureFile(mono, other);
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), "BM");
}

TEST(PictureFile, FailedPngSaveLeavesTheOldFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath("kept.png");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_THROW(SavePictureFile(WorkPicture(), path), CoreError);
    const QString inMissingFolder = folder.filePath("no/such/folder.png");
    EXPECT_THROW(SavePictureFile(PictureFromArt({"#"}), inMissingFolder), CoreError);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

} // namespace
