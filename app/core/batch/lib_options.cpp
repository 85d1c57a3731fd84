#include "batch/lib_options.h"

const std::array<LibAlignName, 6> kLibAlignNames = {{
    {LibAlign::Center, "center"},
    {LibAlign::TopLeft, "top-left"},
    {LibAlign::BottomLeft, "bottom-left"},
    {LibAlign::TopRight, "top-right"},
    {LibAlign::BottomRight, "bottom-right"},
    {LibAlign::NoChange, "none"},
}};

std::optional<LibAlign> LibAlignFromKey(const QString &key) {
    for (const LibAlignName &name : kLibAlignNames) {
        if (key == QLatin1String(name.key))
            return name.align;
    }
    return std::nullopt;
}
