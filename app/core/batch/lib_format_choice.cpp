#include "batch/lib_format_choice.h"

#include "base/formats.h"

#include <algorithm>

namespace {

struct LibFormatInfo {
    LibFormat format;
    LibOutputKind kind;
    const char *suffix;
    LibDepthRule depth;
};

const LibFormatInfo kLibFormats[] = {
    {LibFormat::Txt, LibOutputKind::Txt, ".c", LibDepthRule::Records},
    {LibFormat::Bin, LibOutputKind::Bin, ".dat", LibDepthRule::Records},
    {LibFormat::GfxFont, LibOutputKind::GfxFont, ".h", LibDepthRule::BiLevel},
    {LibFormat::Bdf, LibOutputKind::Bdf, ".bdf", LibDepthRule::BiLevel},
    {LibFormat::LvglC, LibOutputKind::Lvgl, ".c", LibDepthRule::Chosen},
    {LibFormat::LvglBin, LibOutputKind::LvglBin, ".bin", LibDepthRule::Chosen},
    {LibFormat::U8g2, LibOutputKind::U8g2, ".h", LibDepthRule::BiLevel},
    {LibFormat::Vlw, LibOutputKind::Vlw, ".vlw", LibDepthRule::Coverage},
    {LibFormat::ThingPulse, LibOutputKind::ThingPulse, ".h", LibDepthRule::BiLevel},
};

const LibFormatInfo &InfoOf(LibFormat format) {
    for (const LibFormatInfo &info : kLibFormats)
        if (info.format == format)
            return info;
    return kLibFormats[1];
}

} // namespace

LibOutputKind LibOutputKindOf(LibFormat format) {
    return InfoOf(format).kind;
}

QString LibFormatSuffix(LibFormat format) {
    return QLatin1String(InfoOf(format).suffix);
}

QString WithLibFormatSuffix(LibFormat format, const QString &path) {
    if (path.isEmpty() || path.endsWith(LibFormatSuffix(format), Qt::CaseInsensitive))
        return path;
    // A smooth font named ".h" is written as its C array.
    if (format == LibFormat::Vlw && path.endsWith(QStringLiteral(".h"), Qt::CaseInsensitive))
        return path;
    return path + LibFormatSuffix(format);
}

LibDepthRule LibDepthRuleOf(LibFormat format) {
    return InfoOf(format).depth;
}

std::vector<int> LibFormatDepths(LibFormat format) {
    switch (LibDepthRuleOf(format)) {
    case LibDepthRule::Records:
        return {kRecordDepths.begin(), kRecordDepths.end()};
    case LibDepthRule::Chosen:
        return {1, 2, 3, 4, 8};
    case LibDepthRule::Coverage:
        return {8};
    case LibDepthRule::BiLevel:
        break;
    }
    return {1};
}

std::vector<LvglCompression> LibFormatCompressions(LibFormat format, int bpp) {
    if (LibDepthRuleOf(format) != LibDepthRule::Chosen || bpp < 2 || bpp > 4)
        return {LvglCompression::None};
    if (bpp == 3)
        return {LvglCompression::Rle, LvglCompression::RlePrefilter};
    return {LvglCompression::None, LvglCompression::Rle, LvglCompression::RlePrefilter};
}

int LibRecordDepth(const Settings &settings) {
    const FormatInfo *format = FindFormat(settings.KernoFormat);
    const bool horizontal = format && format->kind == FormatKind::Mono && format->scan == 0;
    return horizontal && IsRecordDepth(settings.KernoBpp) ? settings.KernoBpp : 1;
}

Hinting LibHintingFor(int bpp) {
    return bpp > 1 ? Hinting::Light : Hinting::Mono;
}

FontFileKind FontFileKindOfFormat(LibFormat format) {
    return FontFileKindOf(LibOutputKindOf(format));
}
