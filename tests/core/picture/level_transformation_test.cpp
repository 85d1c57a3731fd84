// The tool panel on a levels picture: every pixel lands where the 1-bit pass puts the
// same ink, and keeps its level.
#include "all_transformations.h"
#include "base/grey_levels.h"
#include "picture/grey_picture.h"
#include "picture/level_transformation.h"
#include "picture/transformation_pass.h"
#include "picture/work_picture.h"
#include "picture_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// A levels picture of `bits` from rows of digits (level per pixel, '0' paper).
WorkPicture LevelsPicture(const std::vector<std::string> &rows, int bits) {
    const int width = rows.empty() ? 0 : int(rows[0].size());
    std::vector<uint8_t> levels;
    for (const std::string &row : rows)
        for (char c : row)
            levels.push_back(uint8_t(c - '0'));
    WorkPicture picture;
    ImportLevels(picture, width, int(rows.size()), bits, levels);
    return picture;
}

std::vector<std::string> RowsOf(const WorkPicture &picture, int bits) {
    const std::vector<uint8_t> levels = ExportLevels(picture, bits);
    std::vector<std::string> rows;
    for (int y = 0; y < picture.Height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.Width(); ++x)
            row += char('0' + levels[size_t(y) * size_t(picture.Width()) + size_t(x)]);
        rows.push_back(row);
    }
    return rows;
}

// The ink of the levels (any level above 0) as art.
Art InkOf(const std::vector<std::string> &rows) {
    Art art;
    for (const std::string &row : rows) {
        std::string line;
        for (char c : row)
            line += c == '0' ? '.' : '#';
        art.push_back(line);
    }
    return art;
}

// Random pictures of several shapes, the 1-bit pass run on the ink, the levels pass on the
// levels: the same sizes, the same ink, the same answers; each level count kept where no
// ink can be cut off.
TEST(LevelTransformation, PlacesInkAsTheOneBitPassDoes) {
    std::mt19937 random(7);
    const std::pair<int, int> shapes[] = {{1, 1}, {5, 3}, {9, 7}, {17, 4}, {3, 12}, {8, 8}};
    for (const auto &[width, height] : shapes)
        for (int fill : {0, 20, 60}) {
            std::vector<std::string> rows(size_t(height), std::string(size_t(width), '0'));
            for (std::string &row : rows)
                for (char &c : row)
                    if (int(random() % 100) < fill)
                        c = char('1' + random() % 3); // levels 1..3 of 2 bits
            for (Transformation transformation : kAllTransformations)
                for (bool push : {false, true}) {
                    WorkPicture mono = PictureFromArt(InkOf(rows));
                    WorkPicture levels = LevelsPicture(rows, 2);
                    const bool monoDone = RunTransformation(mono, transformation, push);
                    const bool levelsDone = RunLevelTransformation(levels, transformation, push, 2);
                    const std::string where = std::to_string(width) + "x" + std::to_string(height) +
                                              " fill " + std::to_string(fill) + " transformation " +
                                              std::to_string(int(transformation)) +
                                              (push ? " push" : "");
                    ASSERT_EQ(levelsDone, monoDone) << where;
                    ASSERT_TRUE(HoldsLevels(levels, 2)) << where;
                    const std::vector<std::string> result = RowsOf(levels, 2);
                    if (transformation == Transformation::InvertColours) {
                        for (size_t y = 0; y < rows.size(); ++y)
                            for (size_t x = 0; x < rows[y].size(); ++x)
                                ASSERT_EQ(result[y][x], char('0' + 3 - (rows[y][x] - '0')));
                        continue;
                    }
                    ASSERT_EQ(InkOf(result), ArtOf(mono)) << where;
                    const bool keepsAll = transformation != Transformation::MoveTop &&
                                          transformation != Transformation::MoveLeft &&
                                          ((transformation != Transformation::MoveRight &&
                                            transformation != Transformation::MoveBottom) ||
                                           push);
                    if (!keepsAll)
                        continue;
                    for (char level : {'1', '2', '3'}) {
                        long before = 0, after = 0;
                        for (const std::string &row : rows)
                            before += std::count(row.begin(), row.end(), level);
                        for (const std::string &row : result)
                            after += std::count(row.begin(), row.end(), level);
                        ASSERT_EQ(after, before) << where << " level " << level;
                    }
                }
        }
}

// Where each level goes, by hand, at 4 bits.
TEST(LevelTransformation, EachPixelKeepsItsLevel) {
    struct Case {
        Transformation transformation;
        std::vector<std::string> expected;
    } const cases[] = {
        {Transformation::RotateClockwise, {"07", ":9", "50"}},
        {Transformation::RotateCounterClockwise, {"05", "9:", "70"}},
        {Transformation::FlipLeftToRight, {"097", "5:0"}},
        {Transformation::FlipTopToBottom, {"0:5", "790"}},
        {Transformation::CompressSize, {"790", "0:5"}}, // no blank border
        {Transformation::InvertColours, {"86?", "?5:"}},
    };
    // Levels as digits from '0': ':' is 10, '?' is 15.
    const std::vector<std::string> start = {"790", "0:5"};
    for (const Case &c : cases) {
        WorkPicture picture = LevelsPicture(start, 4);
        ASSERT_TRUE(RunLevelTransformation(picture, c.transformation, false, 4));
        EXPECT_EQ(RowsOf(picture, 4), c.expected) << int(c.transformation);
    }
    WorkPicture framed = LevelsPicture({"0000", "0370", "0000"}, 4);
    ASSERT_TRUE(RunLevelTransformation(framed, Transformation::CompressSize, false, 4));
    EXPECT_EQ(RowsOf(framed, 4), (std::vector<std::string>{"37"}));
    ASSERT_TRUE(RunLevelTransformation(framed, Transformation::MoveRight, true, 4));
    EXPECT_EQ(RowsOf(framed, 4), (std::vector<std::string>{"037"}));
}

// An 8-bit picture keeps all 256 levels through a turn and back.
TEST(LevelTransformation, EightBitLevelsSurviveATurnAndBack) {
    std::vector<uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[size_t(i)] = uint8_t(i);
    WorkPicture picture;
    ImportLevels(picture, 16, 16, 8, ramp);
    ASSERT_TRUE(RunLevelTransformation(picture, Transformation::RotateClockwise, false, 8));
    ASSERT_TRUE(RunLevelTransformation(picture, Transformation::RotateCounterClockwise, false, 8));
    EXPECT_EQ(ExportLevels(picture, 8), ramp);
    EXPECT_TRUE(HoldsLevels(picture, 8));
}

} // namespace
