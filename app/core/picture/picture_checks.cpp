#include "picture/picture_checks.h"

std::string CheckColourIndices(const QImage &image) {
    const QImage::Format format = image.format();
    const bool mono = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    if (!mono && format != QImage::Format_Indexed8)
        return {};
    const int colours = image.colorCount();
    if (colours >= (mono ? 2 : 256))
        return {};
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int index = format == QImage::Format_Mono ? (line[x >> 3] >> (7 - (x & 7))) & 1
                              : format == QImage::Format_MonoLSB ? (line[x >> 3] >> (x & 7)) & 1
                                                                 : line[x];
            if (index >= colours)
                return "the picture uses colour index " + std::to_string(index) +
                       ", beyond its colour table of " + std::to_string(colours) + " colours";
        }
    }
    return {};
}

std::string CheckPictureData(const QByteArray &bytes, const QByteArray &format,
                             const QImage &image) {
    using Check = std::string (*)(const QByteArray &, const QImage &);
    static const struct {
        const char *format;
        Check check;
    } kChecks[] = {
        {"gif", CheckGifData}, {"jpeg", CheckJpegData}, {"jpg", CheckJpegData},
        {"xbm", CheckXbmData}, {"xpm", CheckXpmData},   {"pbm", CheckPnmData},
        {"pgm", CheckPnmData}, {"ppm", CheckPnmData},   {"png", CheckPngData},
    };
    for (const auto &entry : kChecks) {
        if (format == entry.format) {
            std::string fault = entry.check(bytes, image);
            if (!fault.empty())
                return fault;
        }
    }
    return CheckColourIndices(image);
}
