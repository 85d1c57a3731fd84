#include "picture_art.h"

WorkPicture PictureFromArt(const Art &art) {
    WorkPicture picture;
    picture.ToMonochrome();
    int height = static_cast<int>(art.size());
    int width = height == 0 ? 0 : static_cast<int>(art[0].size());
    picture.Resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, art[y][x] == '#' ? 0x000000 : 0xFFFFFF);
    return picture;
}

Art ArtOf(const WorkPicture &picture) {
    Art art;
    for (int y = 0; y < picture.Height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.Width(); ++x) {
            int colour = picture.GetPixel(x, y);
            row += colour == 0 ? '#' : colour == 0xFFFFFF ? '.' : '?';
        }
        art.push_back(row);
    }
    return art;
}

std::vector<uint8_t> RawFromArt(const Art &art) {
    unsigned int height = static_cast<unsigned int>(art.size());
    unsigned int width = height == 0 ? 0 : static_cast<unsigned int>(art[0].size());
    unsigned int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> raw(size_t(rowBytes) * height, 0xFF);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            if (art[y][x] == '#')
                raw[y * rowBytes + x / 8] &= static_cast<uint8_t>(~(0x80u >> (x % 8)));
    return raw;
}

Art ArtFromRaw(const uint8_t *rows, unsigned int width, unsigned int height) {
    unsigned int rowBytes = (width + 7) / 8;
    Art art;
    for (unsigned int y = 0; y < height; ++y) {
        std::string row;
        for (unsigned int x = 0; x < width; ++x)
            row += (rows[y * rowBytes + x / 8] & (0x80u >> (x % 8))) ? '.' : '#';
        art.push_back(row);
    }
    return art;
}

Art InkRectangle(int width, int height, int left, int right, int top, int bottom) {
    Art art(size_t(height), std::string(size_t(width), '.'));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            art[y][x] = '#';
    return art;
}
