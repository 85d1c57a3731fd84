#pragma once
// What was written, read back: the bytes decoded as a device would decode them and
// compared with the picture they were made from.

#include "decode/font_decode.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <vector>

class LanguageAll;
class WorkPicture;
struct LibRun;

struct VerifyResult {
    bool ok = true;
    QString mismatch; ///< why not: the first pixel that differs, or why the bytes do not decode
    size_t bytes = 0; ///< the bytes checked
    uint32_t crc = 0; ///< their CRC-32
};

/// How the settings' output format is decoded: its format, compression and W&H record, and
/// the depth KernoBpp for a horizontal format (the vertical and colour formats are 1 bit
/// whatever it says).
DecodeOptions OptionsFor(const Settings &settings);
/// OptionsFor(settings) with the picture's size as the cell.
DecodeOptions OptionsFor(const Settings &settings, const WorkPicture &picture);

/// The first difference between a decoded picture and the picture it was made from
/// ("pixel (3, 5): ink in the picture, paper in the bytes"); empty when they agree.
/// Monochrome compares ink, grey levels the level of every pixel (ExportLevels of the
/// picture at the decoded depth), NES the NES colour of every pixel, GBA the bitmap buffer.
QString PictureMismatch(const DecodedFont &decoded, WorkPicture &picture);

/// A document as "Make font data" printed it for `picture` with `settings`: decoded
/// and compared. The CRC covers every value of the document in order, as a compiler
/// stores them.
VerifyResult VerifyDocument(const Settings &settings, WorkPicture &picture,
                            const QStringList &lines);

/// One record of a BIN library: the bytes of `picture` in the monochrome format of
/// `settings` (compressed when KernoCompress), decoded and compared.
VerifyResult VerifyRecord(const Settings &settings, WorkPicture &picture,
                          const std::vector<uint8_t> &bytes);

/// A finished library run read back: each of the first `entries` entries of `list`
/// rendered again as the run's cell and compared with its record (BIN, the whole file,
/// nothing after the last record) or with its block (TXT: the first `entries` blocks
/// from `txtStart`, where the run's bytes begin, or the last `entries` blocks of the
/// file when it is -1). `mismatch` names the entry. The CRC covers the BIN file, or the
/// values of the TXT blocks. A TXT library is read a piece at a time, one block held
/// at once, whatever its size. `bpp` is the depth of the run's records and documents: above 1
/// each entry's levels, made as the run makes them (its glyph's coverage where its 1-bit
/// cell put it, or its fix's levels), are compared with the levels read back; it
/// overrides run.settings.KernoBpp.
VerifyResult VerifyFontLib(const LibRun &run, const QString &list, int entries,
                           qint64 txtStart = -1, int bpp = 1);
