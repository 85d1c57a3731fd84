// Feeds fuzzer-chosen bytes, as UTF-8 text, to the font data text reader and the library
// block splitter, and checks that
//  - a refusal is a CoreError whose message is whole (no NUL inside, at most a few hundred
//    characters however long the input) and names a line within the text;
//  - reading twice gives the same values, and FlattenBytes gives one byte per byte value
//    and two per word;
//  - the blocks of a library name lines within the text.
#include "base/core_error.h"
#include "decode/font_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Fault(const char *what) {
    std::fprintf(stderr, "hex reader fuzzer: %s\n", what);
    std::abort();
}

size_t ByteCount(const FontText &text) {
    size_t count = 0;
    for (const ValueGroup &group : text.groups)
        for (const ValueLine &line : group.lines) {
            if (line.values.empty())
                Fault("a value line without values");
            if (line.lineNumber < 1 || line.lineNumber > text.lineCount)
                Fault("a value line outside the text");
            for (const HexValue &v : line.values)
                count += v.word ? 2 : 1;
        }
    return count;
}

void CheckMessage(const CoreError &e, int lineCount) {
    const std::string message = e.what();
    if (message.empty())
        Fault("a refusal without a reason");
    if (std::strlen(e.what()) != message.size())
        Fault("a NUL inside a message");
    if (message.size() > 400)
        Fault("a message that quotes the input at length");
    int line = 0;
    if (std::sscanf(message.c_str(), "line %d:", &line) == 1 && (line < 1 || line > lineCount))
        Fault("a message naming a line outside the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const int lineCount = static_cast<int>(text.count(u'\n')) + 1;
    try {
        const FontText first = ReadFontText(text);
        const FontText second = ReadFontText(text);
        if (first.lineCount != lineCount)
            Fault("a line count that is not the text's");
        const size_t bytes = ByteCount(first);
        if (FlattenBytes(first) != FlattenBytes(second) || FlattenBytes(first).size() != bytes)
            Fault("values that differ between two reads or from FlattenBytes");
    } catch (const CoreError &e) {
        CheckMessage(e, lineCount);
    }
    for (const TextBlock &block : SplitLibraryBlocks(text))
        if (block.firstLine < 1 || block.firstLine > lineCount + 1)
            Fault("a block starting outside the text");
    try {
        PickLibraryBlock(text, 1, QString());
    } catch (const CoreError &e) {
        if (std::strlen(e.what()) == 0)
            Fault("a refusal without a reason");
    }
    return 0;
}
