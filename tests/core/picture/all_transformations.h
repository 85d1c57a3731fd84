#pragma once
// Every transformation of the tool panel, for tests that run them all.

#include "picture/transformation_pass.h"

inline constexpr Transformation kAllTransformations[] = {
    Transformation::MoveTop,
    Transformation::MoveLeft,
    Transformation::MoveRight,
    Transformation::MoveBottom,
    Transformation::FlipTopToBottom,
    Transformation::FlipLeftToRight,
    Transformation::RotateCounterClockwise,
    Transformation::RotateClockwise,
    Transformation::AlignTopLeft,
    Transformation::AlignTopRight,
    Transformation::AlignBottomLeft,
    Transformation::AlignBottomRight,
    Transformation::AlignCenter,
    Transformation::InvertColours,
    Transformation::CompressSize,
};
