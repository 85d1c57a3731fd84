#include "batch/lib_options.h"

#include "texts/text_table.h"

const std::array<LibAlignName, 6> kLibAlignNames = {{
    {LibAlign::Center, "center", "Center", "居中对齐"},
    {LibAlign::TopLeft, "top-left", "Top Left", "左上角对齐"},
    {LibAlign::BottomLeft, "bottom-left", "Bottom Left", "左下角对齐"},
    {LibAlign::TopRight, "top-right", "Top Right", "右上角对齐"},
    {LibAlign::BottomRight, "bottom-right", "Bottom Right", "右下角对齐"},
    {LibAlign::NoChange, "none", "No change", "不强制对齐"},
}};

QString LibAlignText(LibAlign align, int language) {
    const LibAlignName &name = kLibAlignNames[size_t(align)];
    return QString::fromUtf8(language == kChinese ? name.chinese : name.english);
}

std::optional<LibAlign> LibAlignFromKey(const QString &key) {
    for (const LibAlignName &name : kLibAlignNames) {
        if (key == QLatin1String(name.key))
            return name.align;
    }
    return std::nullopt;
}
