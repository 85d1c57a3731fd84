// Lays out the README's pictures from PNGs the programs wrote; built and run by
// make-pictures.sh (run it with QT_QPA_PLATFORM=offscreen).
//
//   picture_tool lvdump DIR TEXT OUT.png
//       Draws TEXT as a line from a folder written by `lv_font_conv --format dump`
//       (font_info.json and one PNG a glyph, a line high): each glyph at the pen plus its
//       x offset, the pen moved by the advance and the kerning rounded to whole pixels. Levels are
//       written as kerno decode writes them: full ink black, paper white.
//   picture_tool sheet OUT.png [--columns N] [--scale N] [--whole] [@HEADING]
//                      [LABEL=FILE.png]...
//       Stacks pictures under headings, each cut to its ink (one pixel of paper kept
//       round it) and enlarged --scale times, pixel for pixel, its label on the left.
//       A heading starts a new block; blocks fill --columns columns, row by row.
//       --scale applies to the pictures after it; after --whole pictures are shown
//       whole, not cut (a record's cell).
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Ink of a pixel, 0 paper .. 255 full ink, of a picture with or without alpha.
int InkAt(const QImage &image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    const int grey = qGray(pixel);
    return (255 - grey) * qAlpha(pixel) / 255;
}

int Fail(const char *what) {
    std::fprintf(stderr, "picture_tool: %s\n", what);
    return 1;
}

int LvDump(const QString &folder, const QString &text, const QString &out) {
    QFile info(QDir(folder).filePath(QStringLiteral("font_info.json")));
    if (!info.open(QIODevice::ReadOnly))
        return Fail("no font_info.json in the dump folder");
    const QJsonObject font = QJsonDocument::fromJson(info.readAll()).object();
    const int ascent = font.value(QStringLiteral("ascent")).toInt();
    const int descent = font.value(QStringLiteral("descent")).toInt();
    QHash<uint, QJsonObject> glyphs;
    for (const QJsonValue &g : font.value(QStringLiteral("glyphs")).toArray())
        glyphs.insert(uint(g.toObject().value(QStringLiteral("code")).toInt()), g.toObject());

    const QList<uint> codes = text.toUcs4();
    // Pass 1 finds the width; pass 2 draws.
    QImage line;
    for (int pass = 0; pass < 2; ++pass) {
        QPainter painter;
        if (pass == 1)
            painter.begin(&line);
        int pen = 2;
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const QJsonObject g = glyphs.value(codes[i]);
            if (g.isEmpty())
                continue;
            const QJsonObject box = g.value(QStringLiteral("bbox")).toObject();
            const QImage bitmap(QDir(folder).filePath(QString::number(codes[i], 16) + ".png"));
            if (pass == 1 && !bitmap.isNull()) {
                // The dump's pictures are a line high, the ascent at their top row.
                const int top = 2;
                const int left = pen + box.value(QStringLiteral("x")).toInt();
                for (int y = 0; y < bitmap.height(); ++y)
                    for (int x = 0; x < bitmap.width(); ++x) {
                        // Grey ink on white; columns past the advance are tinted
                        // pink, which leaves the red channel as it is.
                        const int ink = 255 - qRed(bitmap.pixel(x, y));
                        const int grey = 255 - ink;
                        if (ink > 0)
                            line.setPixel(left + x, top + y, qRgb(grey, grey, grey));
                    }
            }
            double advance = g.value(QStringLiteral("advanceWidth")).toDouble();
            if (i + 1 < codes.size())
                advance += g.value(QStringLiteral("kerning"))
                               .toObject()
                               .value(QString::number(codes[i + 1]))
                               .toDouble();
            pen += int(std::lround(advance));
        }
        if (pass == 0) {
            line = QImage(pen + 4, ascent - descent + 4, QImage::Format_RGB32);
            line.fill(Qt::white);
        }
    }
    return line.save(out) ? 0 : Fail("cannot write the line");
}

struct Row {
    QString label;
    QImage image; // as shown: cut and enlarged
};

struct Block {
    QString heading;
    std::vector<Row> rows;
};

// The part `area` of `source` (paper outside the picture), each pixel a square of `scale`.
QImage Enlarge(const QImage &source, const QRect &area, int scale) {
    QImage out(area.width() * scale, area.height() * scale, QImage::Format_RGB32);
    out.fill(Qt::white);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!source.rect().contains(x, y))
                continue;
            const int grey = 255 - InkAt(source, x, y);
            const int left = (x - area.left()) * scale, top = (y - area.top()) * scale;
            for (int sy = top; sy < top + scale; ++sy)
                for (int sx = left; sx < left + scale; ++sx)
                    out.setPixel(sx, sy, qRgb(grey, grey, grey));
        }
    return out;
}

// The ink box of the picture with a pixel of paper round it, or the whole picture with
// that margin.
QRect ShownArea(const QImage &source, bool whole) {
    if (whole)
        return source.rect().adjusted(-1, -1, 1, 1);
    int left = source.width(), top = source.height(), right = -1, bottom = -1;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (InkAt(source, x, y) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        left = top = right = bottom = 0;
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1);
}

int Sheet(const QStringList &args) {
    const QString out = args.value(0);
    int columns = 1, scale = 4;
    bool whole = false;
    std::vector<Block> blocks;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--columns") && i + 1 < args.size()) {
            columns = std::max(1, args[++i].toInt());
        } else if (arg == QLatin1String("--scale") && i + 1 < args.size()) {
            scale = std::max(1, args[++i].toInt());
        } else if (arg == QLatin1String("--whole")) {
            whole = true;
        } else if (arg.startsWith(u'@')) {
            blocks.push_back({arg.mid(1), {}});
        } else {
            const qsizetype equals = arg.lastIndexOf(u'=');
            const QImage image(arg.mid(equals + 1));
            if (image.isNull()) {
                std::fprintf(stderr, "picture_tool: cannot read %s\n", qPrintable(arg));
                return 1;
            }
            if (blocks.empty())
                blocks.push_back({});
            blocks.back().rows.push_back({arg.left(std::max<qsizetype>(equals, 0)),
                                          Enlarge(image, ShownArea(image, whole), scale)});
        }
    }
    QFont labelFont(QStringLiteral("DejaVu Sans"));
    labelFont.setPixelSize(14);
    QFont headingFont = labelFont;
    headingFont.setBold(true);
    headingFont.setPixelSize(16);
    const QFontMetrics metrics(labelFont);
    int labelWidth = 0;
    for (const Block &block : blocks)
        for (const Row &row : block.rows)
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(row.label));
    if (labelWidth > 0)
        labelWidth += 12;
    constexpr int kGap = 10, kHeading = 26, kMargin = 12;

    // Each block's size, then column widths and row heights of the block grid.
    auto blockSize = [&](const Block &block) {
        int width = 0, height = block.heading.isEmpty() ? 0 : kHeading;
        for (const Row &row : block.rows) {
            width = std::max(width, labelWidth + row.image.width());
            height += row.image.height() + kGap;
        }
        return QSize(width, height);
    };
    const int gridRows = int(blocks.size() + columns - 1) / columns;
    std::vector<int> colWidth(columns, 0), rowHeight(gridRows, 0);
    for (size_t b = 0; b < blocks.size(); ++b) {
        const QSize size = blockSize(blocks[b]);
        colWidth[b % columns] = std::max(colWidth[b % columns], size.width());
        rowHeight[b / columns] = std::max(rowHeight[b / columns], size.height());
    }
    int width = kMargin, height = kMargin;
    for (int w : colWidth)
        width += w + 3 * kGap;
    for (int h : rowHeight)
        height += h + kGap;
    QImage sheet(width, height + kMargin, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setPen(Qt::black);
    for (size_t b = 0; b < blocks.size(); ++b) {
        int x = kMargin, y = kMargin;
        for (size_t c = 0; c < b % columns; ++c)
            x += colWidth[c] + 3 * kGap;
        for (size_t r = 0; r < b / columns; ++r)
            y += rowHeight[r] + kGap;
        if (!blocks[b].heading.isEmpty()) {
            painter.setFont(headingFont);
            painter.drawText(QRect(x, y, colWidth[b % columns], kHeading),
                             Qt::AlignLeft | Qt::AlignTop, blocks[b].heading);
            y += kHeading;
        }
        painter.setFont(labelFont);
        for (const Row &row : blocks[b].rows) {
            painter.drawText(QRect(x, y, labelWidth, row.image.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, row.label);
            painter.drawImage(x + labelWidth, y, row.image);
            painter.setPen(QColor(200, 200, 200));
            painter.drawRect(QRect(x + labelWidth, y, row.image.width(), row.image.height())
                                 .adjusted(0, 0, -1, -1));
            painter.setPen(Qt::black);
            y += row.image.height() + kGap;
        }
    }
    painter.end();
    return sheet.save(out) ? 0 : Fail("cannot write the sheet");
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("lvdump"))
        return LvDump(args[1], args[2], args[3]);
    if (args.size() >= 2 && args[0] == QLatin1String("sheet"))
        return Sheet(args.mid(1));
    std::fprintf(stderr, "usage: picture_tool lvdump DIR TEXT OUT.png\n"
                         "       picture_tool sheet OUT.png [--columns N] [--scale N] "
                         "[--whole] [@HEADING] [LABEL=FILE.png]...\n");
    return 2;
}
