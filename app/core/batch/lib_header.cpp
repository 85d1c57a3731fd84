#include "batch/lib_header.h"

#include "base/crc32.h"
#include "base/formats.h"
#include "base/grey_levels.h"
#include "base/pixel_units.h"
#include "batch/char_list.h"
#include "batch/face_glyphs.h"
#include "batch/ink_glyph.h"
#include "batch/lib_options.h"
#include "files/write_file.h"
#include "fontsource/source_text.h"
#include "picture/work_picture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A C string literal of `text`: printable ASCII as it is (with \ and " escaped),
// everything else as octal escapes of its UTF-8 bytes, so no text can end the string.
QString CString(const QString &text) {
    QString out = QStringLiteral("\"");
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\\' || c == '"')
            out += QString(QLatin1Char('\\')) + QLatin1Char(char(c));
        else if (c >= 0x20 && c < 0x7F && c != '?') // no trigraphs either
            out += QLatin1Char(char(c));
        else
            out += QStringLiteral("\\%1").arg(uint(c), 3, 8, QLatin1Char('0'));
    }
    return out + QLatin1Char('"');
}

QString Hex(uint32_t value) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper() + QLatin1Char('u');
}

// Numbers of a C array, twelve a line.
void AppendArray(QStringList &lines, const QString &declaration,
                 const std::vector<uint32_t> &values) {
    lines << declaration + QStringLiteral(" = {");
    QString line;
    for (size_t i = 0; i < values.size(); ++i) {
        line += QString::number(values[i]) + QLatin1Char(',');
        if (i % 12 == 11 || i + 1 == values.size()) {
            lines << QStringLiteral("    ") + line;
            line.clear();
        } else {
            line += QLatin1Char(' ');
        }
    }
    lines << QStringLiteral("};");
}

void AppendFacts(QStringList &lines, const LibHeaderFacts &f, const QString &upper) {
    const auto define = [&lines, &upper](const QString &name, const QString &value,
                                         const QString &comment = QString()) {
        QString line = QStringLiteral("#define %1_%2 %3").arg(upper, name, value);
        if (!comment.isEmpty())
            line =
                line.leftJustified(40) + QStringLiteral(" /* ") + comment + QStringLiteral(" */");
        lines << line;
    };
    define(QStringLiteral("RECORD_COUNT"), QString::number(f.recordCount) + QLatin1Char('u'));
    define(QStringLiteral("RECORD_SIZE"), QString::number(f.recordSize) + QLatin1Char('u'),
           QStringLiteral("bytes a record; 0: compressed, lengths vary"));
    define(QStringLiteral("CELL_WIDTH"), QString::number(f.cellWidth) + QLatin1Char('u'));
    define(QStringLiteral("CELL_HEIGHT"), QString::number(f.cellHeight) + QLatin1Char('u'));
    define(QStringLiteral("SCAN_VERTICAL"), QString::number(int(f.verticalScan)),
           QStringLiteral("0: by rows, 1: by columns"));
    define(QStringLiteral("LSB_FIRST"), QString::number(int(f.lsbFirst)),
           QStringLiteral("0: first pixel in the highest bit"));
    define(QStringLiteral("COMPRESSED"), QString::number(int(f.compressed)),
           QStringLiteral("run-length compressed records"));
    if (f.bitsPerPixel > 1) {
        define(QStringLiteral("BITS_PER_PIXEL"), QString::number(f.bitsPerPixel) + QLatin1Char('u'),
               f.lsbFirst ? QStringLiteral("grey levels; first pixel in the lowest bits")
                          : QStringLiteral("grey levels; first pixel in the highest bits"));
        define(QStringLiteral("ROW_BYTES"),
               QString::number(LevelRowBytes(f.cellWidth, f.bitsPerPixel)) + QLatin1Char('u'),
               QStringLiteral("bytes a row of levels, padded"));
        define(QStringLiteral("HINTING"), CString(f.hinting));
    }
    define(QStringLiteral("ALIGNMENT"), CString(f.alignment));
    define(QStringLiteral("FIRST_CHAR"), Hex(f.firstChar),
           QStringLiteral("the first record's entry"));
    define(QStringLiteral("LAST_CHAR"), Hex(f.lastChar), QStringLiteral("and the last record's"));
    define(QStringLiteral("FILE_SIZE"), QString::number(f.fileSize) + QStringLiteral("u"));
    define(QStringLiteral("FILE_CRC32"), Hex(f.crc32), QStringLiteral("CRC-32 as zlib's"));
    define(QStringLiteral("FONT_FAMILY"), CString(f.font.family));
    define(QStringLiteral("FONT_STYLE"), CString(f.font.style));
    define(QStringLiteral("FONT_POINTS"), QString::number(f.font.points, 'g', 6));
    define(QStringLiteral("FONT_PIXELS"), QString::number(f.font.pixels));
    define(QStringLiteral("FONT_FILE"), CString(f.font.file));
    define(QStringLiteral("FONT_SHA256"), CString(QString::fromLatin1(f.font.sha256)));
    define(QStringLiteral("MADE_BY"), CString(QStringLiteral("Runeplot ") + f.version));
}

void AppendLookup(QStringList &lines, const LibHeaderFacts &f) {
    const QString &p = f.prefix;
    if (f.gb2312) {
        lines << QStringLiteral("/* The record of the GB2312 character with the bytes hi, lo;")
              << QStringLiteral("   -1 when the pair lies outside rows 0xA1 to 0xF7, cells 0xA1 to "
                                "0xFE,")
              << QStringLiteral("   or its record is not in the file. */")
              << QStringLiteral("static inline long %1_record_gb2312(unsigned hi, unsigned lo) {")
                     .arg(p)
              << QStringLiteral("    long record;")
              << QStringLiteral("    if (hi < 0xA1u || hi > 0xF7u || lo < 0xA1u || lo > 0xFEu)")
              << QStringLiteral("        return -1;")
              << QStringLiteral("    record = (long)(hi - 0xA1u) * 94L + (long)(lo - 0xA1u);")
              << QStringLiteral("    return record < (long)%1_RECORD_COUNT ? record : -1;")
                     .arg(p.toUpper())
              << QStringLiteral("}") << QString();
    } else {
        std::vector<uint32_t> codes, records;
        for (const auto &[code, record] : f.codes) {
            codes.push_back(code);
            records.push_back(record);
        }
        AppendArray(lines,
                    QStringLiteral("static const uint32_t %1_codes[%2]").arg(p).arg(codes.size()),
                    codes);
        AppendArray(
            lines,
            QStringLiteral("static const uint32_t %1_records[%2]").arg(p).arg(records.size()),
            records);
        lines << QStringLiteral(
                     "/* The record of the character `code` (a UTF-16 code unit); -1 when")
              << QStringLiteral("   the library does not hold it. */")
              << QStringLiteral("static inline long %1_record(uint32_t code) {").arg(p)
              << QStringLiteral("    size_t low = 0, high = %1;").arg(codes.size())
              << QStringLiteral("    while (low < high) {")
              << QStringLiteral("        const size_t mid = low + (high - low) / 2;")
              << QStringLiteral("        if (%1_codes[mid] < code)").arg(p)
              << QStringLiteral("            low = mid + 1;") << QStringLiteral("        else")
              << QStringLiteral("            high = mid;") << QStringLiteral("    }")
              << QStringLiteral(
                     "    return low < %1 && %2_codes[low] == code ? (long)%2_records[low] : -1;")
                     .arg(codes.size())
                     .arg(p)
              << QStringLiteral("}") << QString();
    }
    // A record the file does not hold (a lookup's -1, or beyond a stopped run's last
    // record) has no offset and no length: nothing past the end is ever read.
    const QString count = p.toUpper() + QStringLiteral("_RECORD_COUNT");
    const QString outside = QStringLiteral("    if (record < 0 || record >= (long)%1)").arg(count);
    lines << QStringLiteral("/* Where a record starts in the file, and its length in bytes;")
          << QStringLiteral("   0xFFFFFFFF and 0 for a record the file does not hold. */");
    if (f.compressed) {
        AppendArray(
            lines,
            QStringLiteral("static const uint32_t %1_offsets[%2]").arg(p).arg(f.offsets.size()),
            f.offsets);
        lines << QStringLiteral("static inline uint32_t %1_record_offset(long record) {").arg(p)
              << outside << QStringLiteral("        return 0xFFFFFFFFu;")
              << QStringLiteral("    return %1_offsets[record];").arg(p) << QStringLiteral("}")
              << QStringLiteral("static inline uint32_t %1_record_length(long record) {").arg(p)
              << outside << QStringLiteral("        return 0u;")
              << QStringLiteral("    return %1_offsets[record + 1] - %1_offsets[record];").arg(p)
              << QStringLiteral("}");
    } else {
        const QString size = f.prefix.toUpper() + QStringLiteral("_RECORD_SIZE");
        lines << QStringLiteral("static inline uint32_t %1_record_offset(long record) {").arg(p)
              << outside << QStringLiteral("        return 0xFFFFFFFFu;")
              << QStringLiteral("    return (uint32_t)record * %1;").arg(size)
              << QStringLiteral("}")
              << QStringLiteral("static inline uint32_t %1_record_length(long record) {").arg(p)
              << outside << QStringLiteral("        return 0u;")
              << QStringLiteral("    return %1;").arg(size) << QStringLiteral("}");
    }
}

} // namespace

QString LibHeaderPrefix(const QString &headerPath) {
    QString prefix = QFileInfo(headerPath).completeBaseName().toLower();
    for (QChar &c : prefix)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            c = u'_';
    // A leading "_" (from "-.h" or "ä.h") would make the upper-case macro names reserved
    // identifiers (_X, __X): such a prefix is put after "font" instead.
    if (prefix.startsWith(u'_')) {
        while (prefix.startsWith(u'_'))
            prefix.remove(0, 1);
        return prefix.isEmpty() ? QStringLiteral("font") : QStringLiteral("font_") + prefix;
    }
    if (prefix.isEmpty() || prefix.at(0).isDigit())
        prefix.prepend(QStringLiteral("font_"));
    return prefix;
}

QStringList LibHeaderText(const LibHeaderFacts &facts) {
    const QString upper = facts.prefix.toUpper();
    QStringList lines{
        QStringLiteral("/* The BIN font library %1, described for the firmware that reads it.")
            .arg(CString(facts.libraryName)),
        QStringLiteral("   Check the file against %1_FILE_SIZE and %1_FILE_CRC32 before use.")
            .arg(upper),
        QStringLiteral("   Made by a program; changes are lost when it is made again. */"),
        QStringLiteral("#ifndef %1_H").arg(upper),
        QStringLiteral("#define %1_H").arg(upper),
        QString(),
        QStringLiteral("#include <stddef.h>"),
        QStringLiteral("#include <stdint.h>"),
        QString(),
    };
    if (facts.stoppedAt > 0)
        lines.insert(2, QStringLiteral("   The run was stopped: the file holds the first %1 of "
                                       "the list's %2 entries.")
                            .arg(facts.recordCount)
                            .arg(facts.stoppedAt));
    AppendFacts(lines, facts, upper);
    lines << QString();
    AppendLookup(lines, facts);
    lines << QString() << QStringLiteral("#endif");
    return lines;
}

LibHeaderFont LibHeaderFontOf(const QFont &font) {
    LibHeaderFont info;
    // The face that draws (a substitute for a font that is not installed), named as the
    // GFXfont and BDF files of the same font name it.
    const InkFontInfo drawn = InkFontInfoOf(font);
    info.family = drawn.family;
    info.style = drawn.style;
    info.points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    info.pixels = font.pixelSize() > 0 ? font.pixelSize() : PixelsForPoints(font.pointSizeF());
    info.file = QString::fromUtf8(FindFontFile(info.family, drawn.styleName).path);
    QFile file(info.file);
    if (!info.file.isEmpty() && file.open(QIODevice::ReadOnly)) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (hash.addData(&file))
            info.sha256 = hash.result().toHex();
    }
    return info;
}

LibHeaderFont LibHeaderFontOfSources(const std::vector<GlyphSource> &sources, const QFont &font) {
    LibHeaderFont info;
    QStringList families, styles, files, hashes;
    for (const GlyphSource &source : sources) {
        LibHeaderFont one;
        if (source.IsBitmap()) {
            const InkFontInfo &bitmap = source.bitmap->info;
            one.family = bitmap.family;
            one.style = bitmap.style;
            one.pixels = bitmap.pixelSize;
            one.points = bitmap.pixelSize * 0.75;
            one.file = QFileInfo(source.file).absoluteFilePath();
            QFile file(source.file);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
                one.sha256 = hash.result().toHex();
        } else {
            QFont sized = font;
            sized.setFamily(source.font.family());
            sized.setStyleName(source.font.styleName());
            one = LibHeaderFontOf(sized);
        }
        if (families.isEmpty()) { // the size of the first font, as the cells are drawn
            info.points = one.points;
            info.pixels = one.pixels;
        }
        families << one.family;
        styles << one.style;
        files << one.file;
        hashes << QString::fromLatin1(one.sha256);
    }
    // Fonts merged: each field lists them in the order characters are looked up.
    const QString separator = QStringLiteral(", ");
    info.family = families.join(separator);
    info.style = styles.join(separator);
    info.file = files.join(separator);
    info.sha256 = hashes.join(separator).toLatin1();
    return info;
}

void WriteHeaderFile(const QString &path, const QStringList &lines) {
    ReplaceFile(path, (lines.join(u'\n') + u'\n').toUtf8());
}

LibHeaderSink::LibHeaderSink(const QString &headerPath, const LibRun &run, const QString &list)
    : headerPath_(headerPath), list_(list) {
    LibHeaderFacts &f = facts_;
    f.prefix = LibHeaderPrefix(headerPath);
    f.libraryName = QFileInfo(run.binPath).fileName();
    f.cellWidth = run.cell.cellWidth;
    f.cellHeight = run.cell.cellHeight;
    const FormatInfo *format = FindFormat(run.settings.KernoFormat);
    f.verticalScan = format && format->scan == 1;
    f.lsbFirst = format && format->order == 1;
    f.compressed = run.settings.KernoCompress;
    if (IsGreyRun(run)) {
        f.bitsPerPixel = run.cell.bpp;
        f.hinting = QLatin1String(HintingNameOf(run.cell.hinting).data(),
                                  qsizetype(HintingNameOf(run.cell.hinting).size()));
    }
    f.alignment = QLatin1String(kLibAlignNames[size_t(run.cell.align)].key);
    f.font = LibHeaderFontOf(run.cell.render.font);
    if (const std::vector<GlyphSource> *sources = DrawnSources(run.cell.render))
        f.font = LibHeaderFontOfSources(*sources, run.cell.render.font);
    f.version = QStringLiteral(RUNEPLOT_VERSION);
    f.gb2312 = list == LoadGb2312List();
}

void LibHeaderSink::Open(TargetSet &targets) {
    file_ = &targets.Add(headerPath_);
}

void LibHeaderSink::Take(const LibEntry &entry, WorkPicture &) {
    crc_ = Crc32Update(crc_, entry.record.data(), entry.record.size());
    if (facts_.compressed)
        facts_.offsets.push_back(offset_);
    offset_ += uint32_t(entry.record.size());
    if (facts_.recordCount == 0)
        facts_.recordSize = int(entry.record.size());
    ++facts_.recordCount;
    // The entries of the records in the file, which a stop may end before the list does.
    const uint32_t code = entry.character.isEmpty() ? 0u : entry.character.at(0).unicode();
    if (facts_.recordCount == 1)
        facts_.firstChar = code;
    facts_.lastChar = code;
    if (!facts_.gb2312)
        facts_.codes.emplace_back(entry.character.isEmpty() ? 0u : entry.character.at(0).unicode(),
                                  uint32_t(entry.index - 1));
}

void LibHeaderSink::Finish(LibRunResult &result) {
    LibHeaderFacts &f = facts_;
    if (result.stopped)
        f.stoppedAt = GetCharCount(list_);
    if (f.compressed) {
        f.offsets.push_back(offset_);
        f.recordSize = 0;
    }
    f.fileSize = offset_;
    f.crc32 = crc_ ^ 0xFFFFFFFFu;
    // Sorted by code; a character listed twice is found at its first record.
    std::stable_sort(f.codes.begin(), f.codes.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    f.codes.erase(std::unique(f.codes.begin(), f.codes.end(),
                              [](const auto &a, const auto &b) { return a.first == b.first; }),
                  f.codes.end());
    if (file_)
        file_->Write((LibHeaderText(f).join(u'\n') + u'\n').toUtf8());
    else
        WriteHeaderFile(headerPath_, LibHeaderText(f));
}
