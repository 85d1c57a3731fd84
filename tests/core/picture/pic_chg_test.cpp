#include "picture/pic_chg.h"
#include "picture_art.h"

#include "base/core_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Pixel-by-pixel references on art, to check the byte-level work of PicChg against.
Art Blank(size_t width, size_t height) {
    return Art(height, std::string(width, '.'));
}

char At(const Art &art, long long x, long long y) {
    bool inside = y >= 0 && y < static_cast<long long>(art.size()) && x >= 0 &&
                  x < static_cast<long long>(art[0].size());
    return inside ? art[size_t(y)][size_t(x)] : '.';
}

// A picture newWidth x newHeight whose pixel (x, y) is the source pixel (x - dx, y - dy).
Art Shifted(const Art &art, long long dx, long long dy, size_t newWidth, size_t newHeight) {
    Art out = Blank(newWidth, newHeight);
    for (size_t y = 0; y < newHeight; ++y)
        for (size_t x = 0; x < newWidth; ++x)
            out[y][x] = At(art, static_cast<long long>(x) - dx, static_cast<long long>(y) - dy);
    return out;
}

Art Turned(const Art &art, bool clockwise) {
    size_t height = art.size(), width = art[0].size();
    Art out = Blank(height, width);
    for (size_t y = 0; y < width; ++y)
        for (size_t x = 0; x < height; ++x)
            out[y][x] = clockwise ? art[height - 1 - x][y] : art[x][width - 1 - y];
    return out;
}

Art Random(size_t width, size_t height, std::mt19937 &random) {
    Art art = Blank(width, height);
    for (auto &row : art)
        for (char &pixel : row)
            pixel = random() % 3 == 0 ? '#' : '.';
    return art;
}

struct Operation {
    const char *name;
    std::function<void(PicChg &)> apply;
    std::function<Art(const Art &)> reference;
};

std::vector<Operation> Operations() {
    auto w = [](const Art &a) { return a[0].size(); };
    auto h = [](const Art &a) { return a.size(); };
    return {
        {"<<= 3", [](PicChg &c) { c <<= 3; },
         [=](const Art &a) { return Shifted(a, -3, 0, w(a), h(a)); }},
        {">>= 9", [](PicChg &c) { c >>= 9; },
         [=](const Art &a) { return Shifted(a, 9, 0, w(a), h(a)); }},
        {"<<= 1000", [](PicChg &c) { c <<= 1000; },
         [=](const Art &a) { return Blank(w(a), h(a)); }},
        {"MoveToUp 2", [](PicChg &c) { c.MoveToUp(2); },
         [=](const Art &a) { return Shifted(a, 0, -2, w(a), h(a)); }},
        {"MoveToDown 3", [](PicChg &c) { c.MoveToDown(3); },
         [=](const Art &a) { return Shifted(a, 0, 3, w(a), h(a)); }},
        {"ExtendToRight 5", [](PicChg &c) { c.ExtendToRight(5); },
         [=](const Art &a) { return Shifted(a, 5, 0, w(a) + 5, h(a)); }},
        {"ExtendToDown 2", [](PicChg &c) { c.ExtendToDown(2); },
         [=](const Art &a) { return Shifted(a, 0, 2, w(a), h(a) + 2); }},
        {"Rotate clockwise", [](PicChg &c) { c.Rotate90270(1); },
         [](const Art &a) { return Turned(a, true); }},
        {"Rotate counter-clockwise", [](PicChg &c) { c.Rotate90270(2); },
         [](const Art &a) { return Turned(a, false); }},
        {"Rotate 3 (no such turn)", [](PicChg &c) { c.Rotate90270(3); },
         [](const Art &a) { return a; }},
        {"MirrorVertical", [](PicChg &c) { c.MirrorVertical(); },
         [](const Art &a) { return Art(a.rbegin(), a.rend()); }},
        {"MirrorHorizontal", [](PicChg &c) { c.MirrorHorizontal(); },
         [](const Art &a) {
             Art m = a;
             for (auto &row : m)
                 row.assign(row.rbegin(), row.rend());
             return m;
         }},
        {"ReverseData true", [](PicChg &c) { c.ReverseData(true); },
         [](const Art &a) {
             Art m = a;
             for (auto &row : m)
                 for (char &p : row)
                     p = p == '#' ? '.' : '#';
             return m;
         }},
        {"ReverseData false", [](PicChg &c) { c.ReverseData(false); },
         [](const Art &a) { return a; }},
    };
}

// Every member against its reference over sizes around byte and block edges, with garbage in
// the input's padding bits; the result's padding must come back white.
TEST(PicChg, MatchesPixelReferenceOverSizes) {
    std::mt19937 random(7);
    for (size_t width : {1, 7, 8, 9, 15, 17, 33, 300})
        for (size_t height : {1, 5, 8, 9, 17}) {
            Art art = Random(width, height, random);
            std::vector<uint8_t> raw = RawFromArt(art);
            unsigned int rowBytes = static_cast<unsigned int>((width + 7) / 8);
            for (size_t r = 0; r < height; ++r)
                raw[r * rowBytes + rowBytes - 1] ^=
                    static_cast<uint8_t>(random() & 0xFF) &
                    static_cast<uint8_t>(0xFF >> (width % 8 ? width % 8 : 8));
            for (const Operation &op : Operations()) {
                PicChg chg(raw.data(), raw.size(), unsigned(width), unsigned(height), 0);
                op.apply(chg);
                Art expected = op.reference(art);
                SCOPED_TRACE(std::string(op.name) + " on " + std::to_string(width) + " x " +
                             std::to_string(height));
                ASSERT_EQ(chg.GetHeight(), expected.size());
                ASSERT_EQ(chg.GetWidth(), expected[0].size());
                ASSERT_EQ(chg.GetWByte(), (chg.GetWidth() + 7) / 8);
                ASSERT_EQ(chg.GetBuffSize(), size_t(chg.GetWByte()) * chg.GetHeight());
                EXPECT_EQ(ArtFromRaw(chg.GetBuffPoint(), chg.GetWidth(), chg.GetHeight()),
                          expected);
                // Padding of a width that fills its bytes is 0 and checks nothing.
                unsigned int padding =
                    (0xFF >> (chg.GetWidth() % 8)) & (chg.GetWidth() % 8 ? 0xFF : 0);
                for (unsigned int r = 0; r < chg.GetHeight(); ++r) {
                    ASSERT_EQ(chg.GetBuffPoint()[(r + 1) * chg.GetWByte() - 1] & padding, padding);
                }
            }
        }
}

TEST(PicChg, SearchesFindTheInkRectangle) {
    Art art = InkRectangle(16, 16, 3, 10, 2, 13);
    std::vector<uint8_t> raw = RawFromArt(art);
    PicChg chg(raw.data(), raw.size(), 16, 16, 0);
    EXPECT_EQ(chg.SearchLeftPos(), 3u);
    EXPECT_EQ(chg.SearchRightPos(), 11u);
    EXPECT_EQ(chg.SearchTopPos(), 2u);
    EXPECT_EQ(chg.SearchBottomPos(), 13u);
    EXPECT_TRUE(chg.HasInk());
    chg.DeleteAllSpace();
    EXPECT_EQ(chg.GetWidth(), 8u);
    EXPECT_EQ(chg.GetHeight(), 12u);
    EXPECT_EQ(ArtFromRaw(chg.GetBuffPoint(), 8, 12), Art(12, std::string(8, '#')));
}

TEST(PicChg, SearchesOfBlankPictureMakeNoMove) {
    for (unsigned int height : {0u, 1u, 6u}) {
        std::vector<uint8_t> raw(size_t(2) * height, 0xFF);
        PicChg chg(raw.data(), raw.size(), 11, height, 0);
        EXPECT_FALSE(chg.HasInk());
        EXPECT_EQ(chg.SearchLeftPos(), 0u);
        EXPECT_EQ(chg.SearchTopPos(), 0u);
        EXPECT_EQ(chg.SearchRightPos(), 11u);
        EXPECT_EQ(chg.SearchBottomPos(), height == 0 ? 0u : height - 1);
        chg.DeleteAllSpace();
        EXPECT_EQ(chg.GetWidth(), 11u);
        EXPECT_EQ(chg.GetHeight(), height);
    }
}

TEST(PicChg, PaddingBitsAreNotInk) {
    // A 4-wide blank picture whose padding bits are clear (ink in raw terms) has no ink.
    const uint8_t raw[] = {0xF0, 0xF0};
    PicChg chg(raw, sizeof raw, 4, 2, 0);
    EXPECT_FALSE(chg.HasInk());
    EXPECT_EQ(chg.SearchRightPos(), 4u);
}

TEST(PicChg, AmountsBeyondOneByte) {
    // One ink pixel at column 10 of a 300-wide row moved by 289 lands at 299, not at 10 + 33.
    Art art = {std::string(300, '.')};
    art[0][10] = '#';
    std::vector<uint8_t> raw = RawFromArt(art);
    PicChg chg(raw.data(), raw.size(), 300, 1, 0);
    chg >>= 289;
    EXPECT_EQ(chg.SearchLeftPos(), 299u);
    chg <<= 256;
    EXPECT_EQ(chg.SearchLeftPos(), 43u);
}

TEST(PicChg, ShortBufferIsRefused) {
    const uint8_t raw[3] = {};
    EXPECT_THROW(PicChg(raw, sizeof raw, 9, 2, 0), CoreError);
    EXPECT_NO_THROW(PicChg(raw, 0, 0, 5, 0));
}

TEST(PicChg, GrowthBeyondIntIsRefused) {
    const uint8_t raw[1] = {0xFF};
    PicChg chg(raw, 1, 1, 1, 0);
    EXPECT_THROW(chg.ExtendToRight(0xFFFFFFFFu), CoreError);
    EXPECT_EQ(chg.GetWidth(), 1u) << "a refused growth leaves the picture";
}

} // namespace
