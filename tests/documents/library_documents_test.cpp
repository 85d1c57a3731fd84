// TXT font libraries as kerno writes them, in every format and both text forms: a C
// library compiles as a whole (unique names per entry), a library of bare lists compiles
// inside one array of the user's, an assembler library passes the line check.

#include "source_checks.h"
#include "support/kerno_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct LibraryCase {
    int format;
    bool assembler;
    QStringList documentOptions;
    bool headed;
};

TEST(LibraryDocuments, EveryTxtLibraryIsValidSourceOfItsForm) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<LibraryCase> cases;
    for (int format = 0; format <= 6; ++format)
        for (const bool assembler : {false, true}) {
            cases.push_back({format, assembler, {"--notes", "full"}, true});
            // The example of a library whose names never advanced: NES without AutoName.
            cases.push_back({format, assembler,
                             format % 2 ? QStringList{"--notes", "none", "--compress"}
                                        : QStringList{"--no-autoname", "--notes", "short"},
                             false});
        }
    int k = 0;
    for (const LibraryCase &c : cases) {
        const QString library = dir.filePath(QStringLiteral("lib%1.txt").arg(++k));
        QStringList args = {
            "lib",   "--settings", dir.filePath("KernoIII.INI"), "--chars", "A*/", "--txt",
            library, "--format",   QString::number(c.format),    "--cell",  "8x8"};
        args << c.documentOptions;
        if (c.assembler)
            args << "--asm";
        const std::string what = args.mid(3).join(' ').toStdString();
        QProcess kerno;
        kerno.setWorkingDirectory(dir.path());
        const KernoOutcome run = RunKerno(kerno, args);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << what << run.err.toStdString();
        QFile file(library);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << what;
        const QByteArray text = file.readAll();
        if (c.assembler) {
            const QStringList errors =
                AssemblerLineErrors(QString::fromUtf8(text).split(QStringLiteral("\r\n")));
            EXPECT_TRUE(errors.isEmpty()) << what << "\n"
                                          << errors.mid(0, 5).join('\n').toStdString();
            continue;
        }
        QByteArray source = text;
        if (!c.headed) {
            const bool words = c.format == 6 && !c.documentOptions.contains("--compress");
            source = QByteArray(words ? "unsigned short" : "unsigned char") + " user[] = {\n" +
                     text + "};\n";
        }
        const SourceCheck check =
            CheckC(dir.path(), QStringLiteral("lib%1.c").arg(k), source, false);
        EXPECT_TRUE(check.ok) << what << "\n" << check.output.left(2000).toStdString();
    }
}

// A family that is not installed is drawn with another: kerno says which, and the
// library's font line names the one used.
TEST(LibraryDocuments, SubstitutedFontIsNamed) {
    QTemporaryDir dir;
    const QString library = dir.filePath("lib.txt");
    const KernoOutcome run =
        RunKerno({"lib", "--settings", dir.filePath("KernoIII.INI"), "--chars", "A", "--txt",
                  library, "--cell", "8x8", "--font", "NoSuchFont"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const QString &err = run.err;
    const QString prefix = "kerno: lib: warning: font 'NoSuchFont' is not installed; using '";
    ASSERT_TRUE(err.startsWith(prefix)) << err.toStdString();
    const QString used = err.mid(prefix.size()).section('\'', 0, 0);
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(lines[3].startsWith("Font source :  " + used + " ")) << lines[3].toStdString();
}

} // namespace
