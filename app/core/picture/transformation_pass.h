#pragma once

class WorkPicture;

/// The transformations of the tool panel, one per button.
enum class Transformation {
    MoveTop,                ///< one pixel up
    MoveLeft,               ///< one pixel left
    MoveRight,              ///< one pixel right
    MoveBottom,             ///< one pixel down
    FlipTopToBottom,        ///< row r becomes row H - 1 - r
    FlipLeftToRight,        ///< column c becomes column W - 1 - c
    RotateCounterClockwise, ///< a quarter turn counter-clockwise
    RotateClockwise,        ///< a quarter turn clockwise
    AlignTopLeft,           ///< "Move to top left corner"
    AlignTopRight,          ///< "Move to top right corner"
    AlignBottomLeft,        ///< "Move to bottom left corner"
    AlignBottomRight,       ///< "Move to bottom right corner"
    AlignCenter,            ///< "Move to center"
    InvertColours,          ///< "Anti-white show"
    CompressSize,           ///< "Compress size": crop away blank borders
};

/// The transformation pass behind every button of the tool panel, without the repaint.
/// The picture is made monochrome, handed to PicChg as raw rows and taken back.
///
/// `push` is the state of the "Push" check box: when set, a move right or down widens or
/// heightens the picture by one instead of losing ink, and a move left or up does nothing when
/// the ink already touches that edge. A picture without ink is never moved by the alignments
/// and the pushing moves, and "Compress size" leaves it as it is.
///
/// Returns false only when the pass stopped without changing the picture's content and no
/// repaint is due: a pushed move right of a picture 0 wide or high (the picture is still made
/// monochrome). The picture is in the monochrome form afterwards in every case.
bool RunTransformation(WorkPicture &picture, Transformation transformation, bool push);
