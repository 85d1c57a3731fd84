// The PCB text file: exact bytes, replacement, and failures that must leave
// nothing behind. Each test runs in a fresh temporary working folder.
#include "picture_rows.h"

#include <padtrace/CPicToPCB.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each test works in its own temporary folder, since CreateFileA writes POS.TXT into the working
// folder.
class PcbFile : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = fs::current_path();
        folder =
            fs::temp_directory_path() / ("padtrace-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    void TearDown() override {
        // The old working folder is restored first, so the folder being removed is not the current
        // one.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    static std::string readFile(const fs::path &path) {
        // Binary mode keeps the CRLF line ends exactly as written.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Everything in the working folder, to see that no temporary is left.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // A failed ASSERT here ends only this helper, not the calling test.
    void extract(CPicToPCB &tracer, const std::vector<std::string> &rows) {
        const std::vector<uint8_t> packed = packRows(rows);
        ASSERT_TRUE(tracer.ExtractData(static_cast<uint32_t>(rows[0].size()),
                                       static_cast<uint32_t>(rows.size()),
                                       static_cast<uint32_t>(packed.size()), packed.data()));
    }

    fs::path previous;
    fs::path folder;
};

// A tracer with no segments writes the header, the settings line, a blank line and ENDPCB, each
// ending in CRLF.
const char *const kEmptyFile = "PCB FILE 6 VERSION 2.70\r\n"
                               "0 1 0 0 0 0 0 0 0 0\r\n"
                               "\r\n"
                               "ENDPCB\r\n";

TEST_F(PcbFile, EmptyTracerWritesHeaderAndEnd) {
    CPicToPCB tracer;
    tracer.CreateFileA();
    EXPECT_EQ(readFile("POS.TXT"), kEmptyFile);

    extract(tracer, {"........", "........"});
    // A blank extraction writes the same file as a new tracer.
    tracer.CreateFileA();
    EXPECT_EQ(readFile("POS.TXT"), kEmptyFile);
}

TEST_F(PcbFile, SegmentsInPixelNumbersWithCrLf) {
    CPicToPCB tracer;
    std::vector<std::string> rows(6, "................");
    // Row 5 has runs at columns 3 to 10 and 13 to 15; each becomes an FT line, then its columns
    // and row as "x1 y1 x2 y2" after two zeros, then a " 0 0 1" line.
    rows[5] = "...########..###";
    extract(tracer, rows);
    tracer.CreateFileA();
    EXPECT_EQ(readFile("POS.TXT"), "PCB FILE 6 VERSION 2.70\r\n"
                                   "0 1 0 0 0 0 0 0 0 0\r\n"
                                   "FT\r\n"
                                   "0 0 3 5 10 5 1 1 0 0\r\n"
                                   " 0 0 1\r\n"
                                   "FT\r\n"
                                   "0 0 13 5 15 5 1 1 0 0\r\n"
                                   " 0 0 1\r\n"
                                   "\r\n"
                                   "ENDPCB\r\n");
    // Only the target is left in the folder.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"POS.TXT"});
}

TEST_F(PcbFile, RewritingReplacesTheWholeContent) {
    {
        std::ofstream old("POS.TXT", std::ios::binary);
        // An old file longer than the new content, so leftover bytes would show if it were not
        // truncated.
        old << std::string(5000, 'x');
    }
    CPicToPCB tracer;
    tracer.CreateFileA();
    EXPECT_EQ(readFile("POS.TXT"), kEmptyFile);
}

TEST_F(PcbFile, UnwritableTargetsReportFailureAndLeaveNothingBehind) {
    CPicToPCB tracer;
    extract(tracer, {"##......"});
    // A missing parent folder and a null path are both reported as failure.
    EXPECT_FALSE(tracer.WritePcbFile("missing-folder/POS.TXT"));
    EXPECT_FALSE(tracer.WritePcbFile(nullptr));

    // A folder where the file should be: CreateFileA must not throw, crash or
    // leave a temporary file.
    fs::create_directory("POS.TXT");
    fs::create_directory("POS.TXT/inside");
    tracer.CreateFileA();
    EXPECT_FALSE(tracer.WritePcbFile("POS.TXT"));
    // The directory in the file's place and its content are left as they were.
    EXPECT_TRUE(fs::is_directory("POS.TXT/inside"));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"POS.TXT"});
}

TEST_F(PcbFile, FilesBesideTheTargetAreLeftAlone) {
    // Files with temporary-like names beside the target must be neither overwritten nor removed.
    for (const char *name : {"POS.TXT.tmp", "POS.TXT.tmp.tmp"}) {
        std::ofstream mine(name, std::ios::binary);
        mine << "mine";
    }
    CPicToPCB tracer;
    extract(tracer, {"##......"});
    ASSERT_TRUE(tracer.WritePcbFile("POS.TXT"));
    EXPECT_EQ(readFile("POS.TXT.tmp"), "mine");
    EXPECT_EQ(readFile("POS.TXT.tmp.tmp"), "mine");
    std::vector<std::string> names = folderEntries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"POS.TXT", "POS.TXT.tmp", "POS.TXT.tmp.tmp"}));
}

TEST_F(PcbFile, WritePcbFileWritesTheSameBytesAnywhere) {
    CPicToPCB tracer;
    extract(tracer, {"..##..##", "#......."});
    tracer.CreateFileA();
    fs::create_directory("sub");
    ASSERT_TRUE(tracer.WritePcbFile("sub/board.txt"));
    // Writing to another path gives the same bytes as CreateFileA.
    EXPECT_EQ(readFile("sub/board.txt"), readFile("POS.TXT"));
}

} // namespace
