#pragma once
// Which settings make given bytes from a given glyph: every monochrome format
// (scan x bit order), ink as drawn or inverted, bytes as made or swapped within
// 16-bit words, with and without the W&H record and compression.

#include <QString>

#include <cstdint>
#include <vector>

class WorkPicture;

struct MatchCandidate {
    int format = 0;           ///< KernoFormat 0..3
    bool inverted = false;    ///< paper and ink exchanged
    bool swapped = false;     ///< the two bytes of every 16-bit word exchanged
    bool widthHeight = false; ///< the W&H record before the data
    bool compress = false;    ///< the compression line and the run-length form
    int differingBits = 0;    ///< against the bytes sought; a missing or extra byte counts 8
    size_t length = 0;        ///< bytes this candidate makes

    /// The `kerno make` options that give these bytes ("--format vmono-lsb --no-wh"),
    /// followed by a "#" remark for what no option does (inverted ink, swapped bytes).
    QString Options() const;
};

/// The bytes a candidate makes from the picture, as a document prints its values:
/// compression line (row bytes, height), W&H record, data.
std::vector<uint8_t> CandidateBytes(const MatchCandidate &candidate, WorkPicture &picture);

/// Every candidate, the best first: fewest differing bits, then fewest changes.
std::vector<MatchCandidate> MatchFontBytes(const std::vector<uint8_t> &sought,
                                           WorkPicture &picture);
