#include "output/formats.h"

const FormatInfo *FindFormatByName(std::string_view name) {
    for (const FormatInfo &format : kFormats)
        if (format.name == name)
            return &format;
    return nullptr;
}
