// Every combination of the document settings, for a glyph and a colour picture: each
// document is exported twice to a file (two definitions with the counter advanced, as
// Export after a new source writes them), and every such file must be valid source of
// its form. The C files of one picture are compiled together, with the monochrome
// arrays decoded by the firmware decoder and compared with a scan of the picture.

#include "source_checks.h"

#include "base/formats.h"
#include "output/conversion.h"
#include "output/export_file.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Combination {
    int format;
    int form;
    bool compress;
    bool sizeRecord;
    int notes;
    bool autoName;

    bool Headed() const { return autoName && HasNotes(notes); }
    std::string Describe() const {
        return "format " + std::to_string(format) + (form == kTextAssembler ? " asm" : " C") +
               (compress ? " compressed" : "") + (sizeRecord ? " W&H" : "") + " notes " +
               std::to_string(notes) + (autoName ? " autoname" : "");
    }
};

std::vector<Combination> AllCombinations() {
    std::vector<Combination> all;
    for (const FormatInfo &format : kFormats)
        for (const int form : {kTextC, kTextAssembler})
            for (const bool compress : {false, true})
                for (const bool sizeRecord : {false, true})
                    for (const int notes : {kNotesShort, kNotesFull, kNotesNone})
                        for (const bool autoName : {false, true})
                            all.push_back(
                                {format.number, form, compress, sizeRecord, notes, autoName});
    return all;
}

// A glyph 10 x 9: padding bits in every row and a partial band in the vertical scan.
QImage GlyphImage() {
    QImage image(10, 9, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1u);
    for (int i = 0; i < 9; ++i) {
        image.setPixel(i, i, 0u);
        image.setPixel(9, i, 0u);
    }
    for (int x = 0; x < 10; ++x)
        image.setPixel(x, 0, 0u);
    return image;
}

// A colour picture 12 x 10: four colour blocks and a dark diagonal.
QImage ColourImage() {
    QImage image(12, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            image.setPixel(x, y,
                           x == y  ? qRgb(0, 0, 0)
                           : y < 5 ? (x < 6 ? qRgb(255, 0, 0) : qRgb(0, 160, 0))
                                   : (x < 6 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
    return image;
}

// The monochrome bytes the picture should give, scanned here pixel by pixel.
std::vector<uint8_t> ReferenceScan(const WorkPicture &picture, int scan, int order) {
    const int w = picture.Width(), h = picture.Height();
    auto ink = [&](int x, int y) { return x < w && y < h && picture.GetPixel(x, y) == 0; };
    std::vector<uint8_t> out;
    auto push = [&](uint8_t b) {
        if (order == 1) {
            uint8_t r = 0;
            for (int i = 0; i < 8; ++i)
                r = static_cast<uint8_t>(r << 1 | ((b >> i) & 1));
            b = r;
        }
        out.push_back(b);
    };
    if (scan == 0) {
        for (int y = 0; y < h; ++y)
            for (int x0 = 0; x0 < w; x0 += 8) {
                uint8_t b = 0;
                for (int k = 0; k < 8; ++k)
                    b = static_cast<uint8_t>(b << 1 | ink(x0 + k, y));
                push(b);
            }
    } else {
        for (int y0 = 0; y0 < h; y0 += 8)
            for (int x = 0; x < w; ++x) {
                uint8_t b = 0;
                for (int k = 0; k < 8; ++k)
                    b = static_cast<uint8_t>(b << 1 | ink(x, y0 + k));
                push(b);
            }
    }
    return out;
}

QByteArray CArray(const QByteArray &name, const std::vector<uint8_t> &bytes) {
    QByteArray text = "static const unsigned char " + name + "[] = {";
    for (const uint8_t b : bytes)
        text += QByteArray::number(b) + ",";
    if (bytes.empty())
        text += "0";
    return text + "};\n";
}

const char kChecker[] = R"(#include <stdio.h>
#include <string.h>
#include "runeplot_font.h"

/* The array a document defines: its header bytes as expected, then the data (run-length
   decoded when compressed) as expected. */
static int CheckArray(const char *what, const unsigned char *array, size_t size,
                      const unsigned char *header, size_t headerSize, int compressed,
                      const unsigned char *data, size_t dataSize) {
    static unsigned char decoded[65536];
    const unsigned char *body = array + headerSize;
    size_t bodySize = size - headerSize;
    if (size < headerSize || memcmp(array, header, headerSize) != 0) {
        printf("%s: the size bytes differ\n", what);
        return 1;
    }
    if (compressed) {
        const int32_t length = runeplot_font_decode(body, bodySize, decoded, sizeof decoded);
        if (length < 0) {
            printf("%s: the decoder fails: %s\n", what, runeplot_font_error_string(length));
            return 1;
        }
        body = decoded;
        bodySize = (size_t)length;
    }
    if (bodySize != dataSize || memcmp(body, data, dataSize) != 0) {
        printf("%s: the data differ from the picture\n", what);
        return 1;
    }
    return 0;
}
)";

struct DocumentsFixture : ::testing::Test {
    LanguageAll texts;
    QTemporaryDir dir;

    // The export file of one combination: the document exported twice, each time
    // converted as a new source. `last` gets the picture as the second conversion left it.
    QByteArray ExportTwice(const Combination &c, int index, const QImage &image,
                           WorkPicture &last) {
        Settings settings;
        settings.KernoFormat = c.format;
        settings.TxtFormat = c.form;
        settings.KernoCompress = c.compress;
        settings.CheckWidth = c.sizeRecord;
        settings.Comment = c.notes;
        settings.AutoName = c.autoName;
        OutputState state;
        state.NameOfKerno = QStringLiteral("unsigned char code D%1_001").arg(index);
        // Quoted values that would end a comment or start a line of code.
        state.SourceName = QStringLiteral("/tmp/a*/b\n0x55,");
        state.InputText = QStringLiteral("A */ 0x55, /* ?\?/");
        const QString path = dir.filePath(QStringLiteral("export%1.txt").arg(index));
        QFile::remove(path); // the previous picture's
        for (int i = 0; i < 2; ++i) {
            last = WorkPicture(image);
            state.NewSource = true;
            const FontDocument doc = OutputFont(
                {settings, state, texts, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))}, last);
            EXPECT_TRUE(doc.error.isEmpty()) << c.Describe();
            state = doc.state;
            DoToFile(path, state.SourceName, doc.lines, c.form);
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(DocumentsFixture, EveryDocumentIsValidSourceOfItsForm) {
    ASSERT_TRUE(dir.isValid());
    const std::vector<Combination> combinations = AllCombinations();
    const QImage pictures[] = {GlyphImage(), ColourImage()};
    for (int p = 0; p < 2; ++p) {
        QByteArray source = kChecker;
        QByteArray checks;
        for (int k = 0; k < static_cast<int>(combinations.size()); ++k) {
            const Combination &c = combinations[k];
            WorkPicture picture;
            const QByteArray text = ExportTwice(c, k, pictures[p], picture);
            if (c.form == kTextAssembler) {
                const QStringList errors =
                    AssemblerLineErrors(QString::fromUtf8(text).split(QStringLiteral("\r\n")));
                EXPECT_TRUE(errors.isEmpty()) << c.Describe() << " picture " << p << ":\n"
                                              << errors.mid(0, 5).join('\n').toStdString();
                continue;
            }
            source += "/* ---- " + QByteArray::fromStdString(c.Describe()) + " */\n";
            if (!c.Headed()) {
                // A bare list goes into the user's own array.
                const bool words = c.format == 6 && !c.compress;
                source += (words ? "unsigned short" : "unsigned char") + QByteArray(" user") +
                          QByteArray::number(k) + "[] = {\n" + text + "};\n";
                continue;
            }
            source += text;
            const FormatInfo &format = *FindFormat(c.format);
            if (format.kind != FormatKind::Mono)
                continue;
            // The second definition, D<k>_003, against the picture it was made from.
            const int w = picture.Width(), h = picture.Height();
            const uint8_t rowBytes = static_cast<uint8_t>(WorkPicture::RowBytes(w));
            std::vector<uint8_t> header;
            if (c.compress)
                header.insert(header.end(), {rowBytes, static_cast<uint8_t>(h)});
            if (c.sizeRecord)
                header.insert(header.end(),
                              {static_cast<uint8_t>(w), static_cast<uint8_t>(h), rowBytes});
            const QByteArray id = QByteArray::number(k);
            source += CArray("H" + id, header) +
                      CArray("E" + id, ReferenceScan(picture, format.scan, format.order));
            checks += "    failures += CheckArray(\"" + QByteArray::fromStdString(c.Describe()) +
                      "\", D" + id + "_003, sizeof D" + id + "_003, H" + id + ", " +
                      QByteArray::number(static_cast<int>(header.size())) + ", " +
                      (c.compress ? "1" : "0") + ", E" + id + ", sizeof E" + id + ");\n";
        }
        source +=
            "int main(void) {\n    int failures = 0;\n" + checks + "    return failures != 0;\n}\n";
        const SourceCheck check =
            CheckC(dir.path(), QStringLiteral("documents%1.c").arg(p), source, true);
        EXPECT_TRUE(check.ok) << "picture " << p << ":\n" << check.output.left(3000).toStdString();
    }
}

} // namespace
