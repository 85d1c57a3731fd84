// Runeplot artwork generator: draws every picture the windows use (splash
// pictures, format explanation pictures, button icons, the application icon)
// so that nothing in the resources is copied from elsewhere.
//
// Usage:  runeplot_artgen <output folder> [--expect name...]
//
// The build runs it (app/resources/artwork/CMakeLists.txt) with
// QT_QPA_PLATFORM=offscreen and turns its output into the Qt resources under
// :/art/. To rerun it by hand after changing a drawing:
//
//   cmake --build <build folder> --target runeplot_artwork
//
// or, for a quick look without the build:
//
//   QT_QPA_PLATFORM=offscreen <build folder>/app/resources/artwork/runeplot_artgen /tmp/art
//
// Built with the encoding engine, it first checks that the bytes the format
// pictures print are the engine's bytes for the same pixels, and fails if not.
// --expect lists the icon names the build packs; the generator fails when
// its own icon table differs, so the two lists cannot drift apart.
// Output is deterministic: fixed geometry, no random numbers, and only the
// fonts of the Debian packages fonts-dejavu-core and fonts-wqy-zenhei.
#include "art_output.h"
#include "icons.h"
#include "info_pictures.h"
#include "splash.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

bool CheckExpectedIcons(const QStringList &expected) {
    const QStringList known = IconNames();
    if (expected.isEmpty() || expected == known)
        return true;
    std::fprintf(stderr,
                 "runeplot_artgen: icon list differs from the build's\n  build: %s\n  here:  %s\n",
                 qPrintable(expected.join(' ')), qPrintable(known.join(' ')));
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: runeplot_artgen <output folder> [--expect name...]\n");
        return 2;
    }
    const QString outDir = args.takeFirst();
    QStringList expected;
    if (!args.isEmpty() && args.first() == QLatin1String("--expect"))
        expected = args.mid(1);
    if (!CheckExpectedIcons(expected))
        return 2;

    if (!InfoBytesMatchEngine())
        return 1;
    ArtOutput out(outDir);
    WriteSplashPictures(out);
    WriteInfoPictures(out);
    WriteIcons(out);
    return out.Failed() ? 1 : 0;
}
