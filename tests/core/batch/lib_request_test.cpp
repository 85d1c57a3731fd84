// The one call both front ends make for a library run: outputs that are one file with
// what the run reads, or with each other, are refused before anything is written,
// whichever front end filled the request.
#include "batch_fixture.h"

#include "batch/lib_request.h"
#include "picture/work_picture.h"
#include "texts/language_all.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

LibOutcome RunRequest(const LibRequest &request, const LibRequestHooks &hooks = {}) {
    LanguageAll texts;
    WorkPicture picture;
    picture.ToMonochrome();
    return RunLibRequest(request, hooks, picture, texts);
}

LibRequest SampleRequest(const QTemporaryDir &dir) {
    LibRequest request;
    request.list = QStringLiteral("AB");
    request.cell = SampleRun(LibFormat::Bin, dir).cell;
    request.cellChoice = LibCellChoice::Given;
    request.settings.Comment = 0;
    request.reads = {{QStringLiteral("the list file"), dir.filePath("list.txt")}};
    return request;
}

TEST(RunLibRequest, RefusesOutputsThatAreOneFileAndWritesNothing) {
    struct Case {
        const char *name;
        std::vector<LibOutput> outputs; // paths relative to the folder
        int read;                       // the clash: a read file, or
        int otherOutput;                // an earlier output
    };
    const Case cases[] = {
        {"header over its library",
         {{LibOutputKind::Bin, "Font.dat"}, {LibOutputKind::Header, "Font.dat"}},
         -1,
         0},
        {"header through ./",
         {{LibOutputKind::Bin, "Font.dat"}, {LibOutputKind::Header, "./sub/../Font.dat"}},
         -1,
         0},
        {"BIN over the list", {{LibOutputKind::Bin, "list.txt"}}, 0, -1},
        {"TXT over the list's link", {{LibOutputKind::Txt, "list-link.txt"}}, 0, -1},
        {"BDF over the list's hard link", {{LibOutputKind::Bdf, "list-hard.txt"}}, 0, -1},
        {"GFXfont over the list", {{LibOutputKind::GfxFont, "list.txt"}}, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        const QByteArray list = "AB\n";
        ASSERT_TRUE(WriteFileBytes(dir.filePath("list.txt"), list));
        ASSERT_TRUE(QFile::link(dir.filePath("list.txt"), dir.filePath("list-link.txt")));
        ASSERT_EQ(::link(QFile::encodeName(dir.filePath("list.txt")).constData(),
                         QFile::encodeName(dir.filePath("list-hard.txt")).constData()),
                  0);
        LibRequest request = SampleRequest(dir);
        for (LibOutput output : c.outputs) {
            output.path = dir.filePath(output.path);
            request.outputs.push_back(output);
        }
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        const LibOutcome outcome = RunRequest(request);
        ASSERT_TRUE(outcome.Refused());
        ASSERT_TRUE(outcome.clash.has_value());
        EXPECT_EQ(outcome.clash->output, int(c.outputs.size()) - 1);
        EXPECT_EQ(outcome.clash->read, c.read);
        EXPECT_EQ(outcome.clash->otherOutput, c.otherOutput);
        EXPECT_EQ(outcome.result.entriesDone, 0);
        EXPECT_EQ(FileBytes(dir.filePath("list.txt")), list);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
        // The window shows this line; it names the file.
        EXPECT_TRUE(
            LibFileClashLine(request, *outcome.clash).contains(request.outputs.back().path));
    }
}

TEST(RunLibRequest, RunsEveryOutputOfADistinctRequest) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath("list.txt"), "AB\n"));
    LibRequest request = SampleRequest(dir);
    request.outputs = {{LibOutputKind::Bin, dir.filePath("Font.dat")},
                       {LibOutputKind::Header, dir.filePath("Font.h")}};
    int startedWith = 0;
    LibRequestHooks hooks;
    hooks.started = [&](const LibRunStart &start) { startedWith = start.entryCount; };
    const LibOutcome outcome = RunRequest(request, hooks);
    EXPECT_FALSE(outcome.Refused());
    EXPECT_EQ(startedWith, 2);
    EXPECT_EQ(outcome.result.entriesDone, 2);
    EXPECT_EQ(FileBytes(dir.filePath("Font.dat")).size(), 2 * 32);
    EXPECT_TRUE(FileBytes(dir.filePath("Font.h")).contains("font_record"));
}

} // namespace
