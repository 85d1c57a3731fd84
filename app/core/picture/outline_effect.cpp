#include "picture/outline_effect.h"

#include "picture/sculpture.h"
#include "picture/transformation_pass.h"
#include "picture/work_picture.h"

#include <vector>

bool OutlineEffect(WorkPicture &picture) {
    if (picture.IsEmpty())
        return false;
    picture.ToMonochrome();
    // The outline component wants ink as set bits: invert, outline, invert back.
    RunTransformation(picture, Transformation::InvertColours, false);
    const std::vector<uint8_t> raw = picture.ExportRaw();
    CSculpture sculpture;
    sculpture.Sculpture(static_cast<unsigned int>(picture.Width()),
                        static_cast<unsigned int>(picture.Height()), raw.size(), raw.data());
    picture.ImportRaw(picture.Width(), picture.Height(), WorkPicture::RowBytes(picture.Width()),
                      sculpture.GetBuff(), raw.size());
    RunTransformation(picture, Transformation::InvertColours, false);
    return true;
}
