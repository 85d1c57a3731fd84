#include "picture/picture_file.h"
#include "picture/work_picture.h"
#include "picture_art.h"

#include "base/core_error.h"
#include "support/file_bytes.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>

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
// code 3 bits wide, so no compression has to be done. Ink takes colour index
// `ink` (0, black, unless a test wants an index past the table).
QByteArray GifOfArt(const Art &art, int ink = 0) {
    const int width = int(art[0].size());
    const int height = int(art.size());
    QByteArray out("GIF89a");
    const auto word = [&out](int value) {
        out.append(char(value & 0xFF));
        out.append(char(value >> 8));
    };
    word(width);
    word(height);
    out.append("\x80\x00\x00", 3);             // a global table of two colours
    out.append("\x00\x00\x00\xFF\xFF\xFF", 6); // black, white
    out.append("\x2C\x00\x00\x00\x00", 5);     // image at 0, 0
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
            code(c == '#' ? ink : 1);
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
            ASSERT_TRUE(WriteFileBytes(path, GifOfArt(art)));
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
    ASSERT_TRUE(WriteFileBytes(junk, "no picture in here\n"));
    const QString wide = folder.filePath("wide.png");
    ASSERT_TRUE(QImage(kMaxPictureFileSide + 1, 1, QImage::Format_Mono).save(wide));
    const QString missing = folder.filePath("missing.png");
    const WorkPicture before = PictureFromArt({"#."});
    for (const auto &[path, reason] :
         {std::pair{junk, "not a picture file"}, std::pair{wide, "4097 x 1 pixels"},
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
    ASSERT_TRUE(WriteFileBytes(path, "old"));
    EXPECT_THROW(SavePictureFile(WorkPicture(), path), CoreError);
    const QString inMissingFolder = folder.filePath("no/such/folder.png");
    EXPECT_THROW(SavePictureFile(PictureFromArt({"#"}), inMissingFolder), CoreError);
    EXPECT_EQ(FileBytes(path), "old");
}

// The bytes Qt writes for the image in the format; `progressive` for JPEG.
QByteArray Written(const QImage &image, const char *format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// A 64 x 64 picture of noise and stripes, so that every row of a JPEG holds data.
QImage Busy(QImage::Format format) {
    QImage image(64, 64, QImage::Format_RGB32);
    QRandomGenerator random(20);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, (x / 4 + y / 4) % 2 ? random.generate() : 0u);
    return image.convertToFormat(format);
}

QByteArray Patched(QByteArray bytes, qsizetype at, const QByteArray &with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

QByteArray BigEndian16(int value) {
    QByteArray bytes;
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
    return bytes;
}

// The PNG file with its palette cut to `colours` entries (the chunk's CRC made anew).
QByteArray PngWithPalette(const QByteArray &png, int colours) {
    const qsizetype at = png.indexOf("PLTE") - 4;
    const int length = int(uchar(png[at + 2])) << 8 | uchar(png[at + 3]);
    QByteArray chunk = "PLTE" + png.mid(at + 8, 3 * colours);
    quint32 crc = 0xFFFFFFFF;
    for (char c : chunk)
        for (int bit = 0, byte = uchar(c); bit < 8; ++bit, byte >>= 1)
            crc = ((crc ^ quint32(byte)) & 1) ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    crc = ~crc;
    QByteArray out = png.left(at) + QByteArray(2, 0) + BigEndian16(3 * colours) + chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char(crc >> shift));
    return out + png.mid(at + 12 + length);
}

struct HostileCase {
    const char *name;
    QByteArray bytes;
    const char *reason; // a piece of the refusal; empty: the picture loads
};

// Pictures written by Qt (GIF by hand), then cut or patched as a file that lies would be:
// each is refused with its reason, where Qt's readers alone fill the missing pixels.
TEST(PictureFile, PicturesWhoseDataEndsEarlyOrLiesAreRefused) {
    const Art art = InkRectangle(8, 8, 1, 6, 2, 5);
    const QByteArray gif = GifOfArt(art);
    const qsizetype gifData = gif.indexOf(",") + 11; // the first data sub-block's size
    const QByteArray jpeg = Written(Busy(QImage::Format_RGB32), "jpg");
    const QByteArray greyJpeg = Written(Busy(QImage::Format_Grayscale8), "jpg");
    const QByteArray progressive = Written(Busy(QImage::Format_RGB32), "jpg", true);
    const auto sofAt = [](const QByteArray &bytes) {
        const qsizetype baseline = bytes.indexOf("\xFF\xC0"), other = bytes.indexOf("\xFF\xC2");
        return (baseline >= 0 ? baseline : other) + 5;
    };
    const QByteArray xbm = Written(Busy(QImage::Format_Mono), "xbm");
    QImage fourColours =
        Busy(QImage::Format_RGB32)
            .convertToFormat(QImage::Format_Indexed8, {qRgb(0, 0, 0), qRgb(255, 255, 255),
                                                       qRgb(255, 0, 0), qRgb(0, 0, 255)});
    const QByteArray png = Written(fourColours, "png");
    const QByteArray xpm = Written(fourColours, "xpm");
    const qsizetype xpmEnd = xpm.lastIndexOf("\"};");
    const QByteArray pgm = Written(Busy(QImage::Format_Grayscale8), "pgm");
    const QByteArray ppm = Written(Busy(QImage::Format_RGB32), "ppm");
    const HostileCase cases[] = {
        {"GIF", gif, ""},
        {"GIF cut mid-frame", gif.left(gifData + 10), "the GIF image data ends after 2 of 8 rows"},
        {"GIF without its last data", gif.left(gif.size() - 4),
         "the GIF image data ends after 7 of 8 rows"},
        {"GIF index past its table", GifOfArt(art, 3),
         "colour index 3, beyond its colour table of 2"},
        {"GIF frame taller than its data", Patched(gif, gifData - 4, QByteArray("\x10\x00", 2)),
         "the GIF image data ends after 8 of 16 rows"},
        {"GIF screen of 5000 x 8", Patched(gif, 6, QByteArray("\x88\x13", 2)),
         "the picture is 5000 x 8 pixels, more than 4096 each way"},
        {"JPEG", jpeg, ""},
        {"grey JPEG", greyJpeg, ""},
        {"progressive JPEG", progressive, ""},
        {"half a JPEG", jpeg.left(jpeg.size() / 2), "the JPEG image data ends after"},
        {"JPEG without its end marker", jpeg.left(jpeg.size() - 2),
         "ends before its end-of-image marker"},
        {"half a grey JPEG", greyJpeg.left(greyJpeg.size() / 2), "the JPEG image data ends after"},
        {"JPEG frame header of 4096 x 4096",
         Patched(jpeg, sofAt(jpeg), BigEndian16(4096) + BigEndian16(4096)),
         "the JPEG image data ends after 0 of 4096 rows"},
        {"progressive JPEG frame header of 64 x 4096",
         Patched(progressive, sofAt(progressive), BigEndian16(4096)),
         "the JPEG image data ends after 64 of 4096 rows"},
        {"half a progressive JPEG", progressive.left(progressive.size() / 2), "the JPEG"},
        {"XBM", xbm, ""},
        {"half an XBM", xbm.left(xbm.size() / 2), "the XBM data ends after"},
        {"XBM height of 16", QByteArray(xbm).replace("_height 64", "_height 80"),
         "the XBM data ends after 64 of 80 rows"},
        {"PNG", png, ""},
        {"PNG index past its palette", PngWithPalette(png, 2),
         "colour index 2, beyond its palette of 2"},
        {"half a PNG", png.left(png.size() / 2), "Unable to read image data"},
        {"XPM", xpm, ""},
        {"XPM without its last row", xpm.left(xpm.lastIndexOf(",\n")) + "};\n",
         "Unable to read image data"},
        {"XPM row cut short", xpm.left(xpmEnd - 10) + xpm.mid(xpmEnd),
         "the XPM pixel row 64 holds 54 of 64 pixels"},
        {"XPM pixel of no colour", Patched(xpm, xpmEnd - 1, "~"), "uses a colour not in its table"},
        {"PGM", pgm, ""},
        {"PGM samples above its maximum", Patched(pgm, pgm.indexOf("255"), "100"),
         "above the header's maximum 100"},
        {"PPM", ppm, ""},
        {"half a PPM", ppm.left(ppm.size() / 2), "Unable to read image data"},
    };
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string fault;
        const QImage image = DecodePicture(c.bytes, fault);
        if (*c.reason == 0) {
            EXPECT_FALSE(image.isNull()) << fault;
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_TRUE(image.isNull());
            EXPECT_NE(fault.find(c.reason), std::string::npos) << fault;
        }
    }
}

} // namespace
