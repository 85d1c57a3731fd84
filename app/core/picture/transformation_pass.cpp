#include "picture/transformation_pass.h"

#include "picture/pic_chg.h"
#include "picture/work_picture.h"

namespace {

// The moves of one pixel; with "Push" a move right or down grows the picture and a move left
// or up stops at the edge.
void Move(PicChg &chg, Transformation transformation, bool push) {
    bool hasInk = chg.HasInk();
    switch (transformation) {
    case Transformation::MoveRight:
        if (push)
            chg.ExtendToRight(1);
        else
            chg >>= 1;
        break;
    case Transformation::MoveBottom:
        if (push)
            chg.ExtendToDown(1);
        else
            chg.MoveToDown(1);
        break;
    case Transformation::MoveLeft:
        if (!push || (hasInk && chg.SearchLeftPos() != 0))
            chg <<= 1;
        break;
    case Transformation::MoveTop:
        if (!push || (hasInk && chg.SearchTopPos() != 0))
            chg.MoveToUp(1);
        break;
    default:
        break;
    }
}

// The alignments against edges and the centring. W and H are the size before the pass; every
// amount is a full unsigned integer.
void Align(PicChg &chg, Transformation transformation) {
    if (!chg.HasInk())
        return;
    unsigned int width = chg.GetWidth();
    unsigned int height = chg.GetHeight();
    bool left = transformation == Transformation::AlignTopLeft ||
                transformation == Transformation::AlignBottomLeft;
    bool top = transformation == Transformation::AlignTopLeft ||
               transformation == Transformation::AlignTopRight;
    if (transformation == Transformation::AlignCenter) {
        unsigned int l = chg.SearchLeftPos();
        unsigned int r = width - chg.SearchRightPos();
        if (l > r)
            chg <<= (l - r) / 2;
        else if (l < r)
            chg >>= (r - l) / 2;
        // The bottom count is one more than the blank rows there, so centring leans down by
        // half a pixel; the font libraries made with it rely on that placement.
        unsigned int t = chg.SearchTopPos();
        unsigned int d = height - chg.SearchBottomPos();
        if (t > d)
            chg.MoveToUp((t - d) / 2);
        else if (t < d)
            chg.MoveToDown((d - t) / 2);
        return;
    }
    if (left)
        chg <<= chg.SearchLeftPos();
    else
        chg >>= width - chg.SearchRightPos();
    if (top)
        chg.MoveToUp(chg.SearchTopPos());
    else
        chg.MoveToDown(height - chg.SearchBottomPos() - 1);
}

void Apply(PicChg &chg, Transformation transformation, bool push) {
    switch (transformation) {
    case Transformation::MoveTop:
    case Transformation::MoveLeft:
    case Transformation::MoveRight:
    case Transformation::MoveBottom:
        Move(chg, transformation, push);
        break;
    case Transformation::AlignTopLeft:
    case Transformation::AlignTopRight:
    case Transformation::AlignBottomLeft:
    case Transformation::AlignBottomRight:
    case Transformation::AlignCenter:
        Align(chg, transformation);
        break;
    case Transformation::CompressSize:
        chg.DeleteAllSpace();
        break;
    case Transformation::RotateClockwise:
        chg.Rotate90270(1);
        break;
    case Transformation::RotateCounterClockwise:
        chg.Rotate90270(2);
        break;
    case Transformation::InvertColours:
        chg.ReverseData(true);
        break;
    case Transformation::FlipTopToBottom:
        chg.MirrorVertical();
        break;
    case Transformation::FlipLeftToRight:
        chg.MirrorHorizontal();
        break;
    }
}

} // namespace

bool RunTransformation(WorkPicture &picture, Transformation transformation, bool push) {
    picture.ToMonochrome();
    if (push && transformation == Transformation::MoveRight && picture.IsEmpty())
        return false;
    const std::vector<uint8_t> raw = picture.ExportRaw();
    PicChg chg(raw.data(), raw.size(), static_cast<unsigned int>(picture.Width()),
               static_cast<unsigned int>(picture.Height()), 0);
    Apply(chg, transformation, push);
    picture.ImportRaw(static_cast<int>(chg.GetWidth()), static_cast<int>(chg.GetHeight()),
                      static_cast<int>(chg.GetWByte()), chg.GetBuffPoint(), chg.GetBuffSize());
    return true;
}
