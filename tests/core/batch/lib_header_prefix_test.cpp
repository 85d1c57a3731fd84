// The C prefix a header's names start with, from the header's file name.
#include "batch/lib_header.h"

#include <gtest/gtest.h>

namespace {

TEST(LibHeaderPrefix, IsAnIdentifierThatIsNeverReserved) {
    const struct {
        const char *path;
        const char *prefix;
    } cases[] = {
        {"/out/font16.h", "font16"},    // valid names stay as they were
        {"My Font-16.h", "my_font_16"}, //
        {"12px.h", "font_12px"},        // a leading digit
        {".h", "font_"},                // nothing left of the name
        {"-.h", "font"},                // was "_": macros "__H" and "__FILE_SIZE"
        {"\xC3\xA4.h", "font"},         // "ä.h"
        {"_private.h", "font_private"}, // was "_private": "_PRIVATE_H" is reserved
        {"--x.h", "font_x"},            //
        {"a_b.h", "a_b"},               //
    };
    for (const auto &c : cases)
        EXPECT_EQ(LibHeaderPrefix(QString::fromUtf8(c.path)), QLatin1String(c.prefix)) << c.path;
}

} // namespace
