#pragma once
// Which encoding the bytes of a text file are in: UTF-8 unless there is clear evidence
// of another. Shared by the character list and the settings file, so that whatever reads
// a file and whatever updates it agree on it.

#include <QByteArray>
#include <QString>

#include <vector>

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Gb18030 };

/// What GuessTextEncoding found.
struct TextEncodingGuess {
    TextEncoding encoding = TextEncoding::Utf8;
    int markBytes = 0; ///< length of the byte-order mark at the start (0, 2 or 3)
    QString evidence;  ///< why another encoding than UTF-8 was taken ("byte-order mark FF FE")
    /// UTF-8 taken: offsets of the bytes that are no UTF-8 (the first of each bad
    /// sequence) and of NUL bytes, the first kMaxReportedOffsets of each, and their counts.
    std::vector<qint64> badOffsets;
    qint64 badCount = 0;
    std::vector<qint64> nulOffsets;
    qint64 nulCount = 0;

    bool Clean() const { return badCount == 0 && nulCount == 0; }
};

constexpr int kMaxReportedOffsets = 8;

/// The encoding of `bytes`, by these rules, in this order:
///  1. A byte-order mark decides: FF FE UTF-16LE, FE FF UTF-16BE, EF BB BF UTF-8.
///  2. Valid UTF-8 without NUL bytes and control characters (other than tab, CR, LF)
///     is UTF-8.
///  3. UTF-16 without a mark, by its NULs: an even byte count, at least two NUL bytes at
///     the high-byte place of one byte order, more than half of the code units with a NUL
///     high byte (ASCII), and text that is valid UTF-16 in that order (paired surrogates,
///     no U+0000, no control characters but tab, CR, LF). One order only.
///  4. When the bytes are not mostly UTF-8 (fewer valid multi-byte sequences than bad
///     spots, counting invalid sequences, NUL bytes and control characters), GB18030
///     when all of these hold: no NUL byte; every byte sequence is a GB18030 one and
///     decodes to an assigned character outside the private use area; at least one
///     two-byte pair, at least 90 % of the multi-byte sequences are pairs in GB2312's
///     rows (A1-F7, A1-FE), and more than half of the pairs are in its symbol rows
///     (A1-A3) or its first-level hanzi (B0-D7).
///  5. When the bytes are not mostly UTF-8, UTF-16 without a mark or NULs, as CJK text:
///     an even byte count, at least two invalid UTF-8 sequences or one control character,
///     a control character or a byte sequence that no double-byte legacy encoding
///     (Shift-JIS, Big5, GBK) has (a trail byte below 0x40), and, in one byte order only, every
///     code unit a CJK character (U+3000-U+30FF, U+4E00-U+9FFF, Hangul syllables, full-width forms)
///     or ASCII, at least half of them CJK.
///  6. Otherwise UTF-8, with the offsets of whatever is not valid UTF-8 and of NULs.
/// Short texts can be ambiguous (two CJK characters in UTF-16 may be four valid ASCII
/// bytes); the rules take UTF-8 then.
TextEncodingGuess GuessTextEncoding(const QByteArray &bytes);

/// `bytes` (without a byte-order mark) decoded: what is not valid becomes U+FFFD;
/// UTF-16 of an odd byte count loses its last byte. Never drops a U+FEFF.
QString DecodeText(const QByteArray &bytes, TextEncoding encoding);

/// `text` in `encoding` (no byte-order mark).
QByteArray EncodeText(const QString &text, TextEncoding encoding);

/// "UTF-8", "UTF-16LE", "UTF-16BE", "GB18030".
QString TextEncodingName(TextEncoding encoding);

/// Up to kMaxReportedOffsets offsets as "12, 40 and 3 more".
QString OffsetList(const std::vector<qint64> &offsets, qint64 count);
