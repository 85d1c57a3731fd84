// Feeds fuzzer-chosen bytes to the character list reader, and checks that
//  - a refusal is a CoreError naming the file, with a whole message;
//  - a list taken as UTF-8 was valid UTF-8 without NUL bytes (after a UTF-8 mark), so no
//    character was made up; one taken as GB18030 holds no U+FFFD or private-use character;
//  - every line break is CR LF, and reading twice gives the same list and encoding;
//  - an encoding other than UTF-8 always comes with its evidence, for the note.
#include "base/core_error.h"
#include "batch/char_list.h"
#include "files/text_encoding.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Fault(const char *what) {
    std::fprintf(stderr, "list reader fuzzer: %s\n", what);
    std::abort();
}

const QString kName = QStringLiteral("fuzz-list.txt");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    CharListLoad load;
    try {
        load = ReadCharList(bytes, kName);
    } catch (const CoreError &e) {
        const std::string message = e.what();
        if (std::strlen(e.what()) != message.size() || message.size() > 600)
            Fault("a message with a NUL or of unbounded length");
        if (message.find("fuzz-list.txt") == std::string::npos)
            Fault("a refusal that does not name the file");
        return 0;
    }
    const CharListLoad again = ReadCharList(bytes, kName);
    if (again.text != load.text || again.encoding != load.encoding)
        Fault("two reads of the same bytes differ");
    if (load.encoding != TextEncoding::Utf8 && load.evidence.isEmpty())
        Fault("another encoding than UTF-8 without its evidence");
    if (load.encoding == TextEncoding::Utf8) {
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = strict.decode(body);
        if (strict.hasError() || body.contains('\0'))
            Fault("bytes that are no UTF-8 read as UTF-8");
    }
    if (load.encoding == TextEncoding::Gb18030)
        for (const QChar c : load.text)
            if (c.unicode() == 0xFFFD || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF))
                Fault("a made-up character in a GB18030 list");
    for (qsizetype i = 0; i < load.text.size(); ++i) {
        const QChar c = load.text.at(i);
        if (c == u'\r' && (i + 1 >= load.text.size() || load.text.at(i + 1) != u'\n'))
            Fault("a CR without its LF");
        if (c == u'\n' && (i == 0 || load.text.at(i - 1) != u'\r'))
            Fault("an LF without its CR");
    }
    return 0;
}
