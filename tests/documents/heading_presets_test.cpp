// The heading of each target compiles as the compiler of that target reads it, and
// choosing a target keeps the array's name and counter.

#include "source_checks.h"

#include "base/formats.h"
#include "output/conversion.h"
#include "output/heading_presets.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A small glyph with ink in both bytes of its rows.
WorkPicture Glyph() {
    QImage image(10, 3, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1u);
    for (int x = 0; x < 10; ++x)
        image.setPixel(x, 1, 0u);
    return WorkPicture(image);
}

TEST(HeadingPresets, EachTargetsDocumentCompiles) {
    // The 8051 keyword `code` is the compiler's own; gcc learns it from -Dcode=.
    // PROGMEM is avr-libc's section attribute: given here as a section attribute of
    // gcc's, so an attribute in a place where it names no object fails under -Werror.
    struct Case {
        HeadingTarget target;
        const char *firstLine;
        QStringList defines;
    };
    const Case cases[] = {
        {HeadingTarget::Mcs8051, "unsigned char code Bmp001[]=", {"-Dcode="}},
        {HeadingTarget::StandardC, "const unsigned char Bmp001[]=", {}},
        {HeadingTarget::Avr,
         "const PROGMEM unsigned char Bmp001[]=",
         {"-DPROGMEM=__attribute__((section(\".progmem.data\")))"}},
        {HeadingTarget::Plain, "unsigned char Bmp001[]=", {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LanguageAll texts;
    for (const Case &c : cases) {
        Settings settings;
        settings.KernoFormat = 0;
        settings.Comment = kNotesFull;
        OutputState state;
        state.NameOfKerno = HeadingForTarget(state.NameOfKerno, c.target);
        state.InputText = QStringLiteral("A");
        WorkPicture picture = Glyph();
        const FontDocument doc = OutputFont({settings, state, texts, QDateTime()}, picture);
        ASSERT_TRUE(doc.error.isEmpty()) << c.firstLine;
        ASSERT_FALSE(doc.lines.isEmpty());
        EXPECT_EQ(doc.lines.first(), QLatin1String(c.firstLine));
        const QByteArray source = doc.lines.join(u'\n').toUtf8() + '\n';
        const SourceCheck built = CompileC(
            dir.path(), QStringLiteral("target%1.c").arg(int(c.target)), source, c.defines);
        EXPECT_TRUE(built.ok) << c.firstLine << "\n" << built.output.toStdString();
    }
}

TEST(HeadingPresets, ATargetKeepsTheNameAndIsRecognised) {
    struct Case {
        const char *heading;
        HeadingTarget target;
        const char *expected;
    };
    const Case cases[] = {
        {"unsigned char code Bmp001", HeadingTarget::Avr, "const PROGMEM unsigned char Bmp001"},
        {"static const uint8_t Font_017", HeadingTarget::Mcs8051, "unsigned char code Font_017"},
        {"  const   unsigned char  X999 ", HeadingTarget::Plain, "unsigned char X999"},
        {"Bmp005", HeadingTarget::StandardC, "const unsigned char Bmp005"},
        {"", HeadingTarget::StandardC, "const unsigned char Bmp001"},
    };
    for (const Case &c : cases) {
        const QString heading = HeadingForTarget(QLatin1String(c.heading), c.target);
        EXPECT_EQ(heading, QLatin1String(c.expected)) << c.heading;
        EXPECT_EQ(TargetOfHeading(heading), int(c.target)) << c.heading;
    }
    EXPECT_EQ(TargetOfHeading(QStringLiteral("unsigned   char code Bmp001")),
              int(HeadingTarget::Mcs8051));
    EXPECT_EQ(TargetOfHeading(QStringLiteral("static const uint8_t Bmp001")), -1);
    EXPECT_EQ(TargetOfHeading(QStringLiteral("Bmp001")), -1);
}

} // namespace
