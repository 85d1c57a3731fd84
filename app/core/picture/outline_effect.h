#pragma once

class WorkPicture;

/// The outline effect ("Font cavern out"), without the repaint: makes the picture monochrome,
/// inverts it with the transformation pass, outlines the ink with CSculpture and inverts it
/// back. The size of the picture does not change.
/// Returns false and leaves the picture alone when it is 0 wide or high (no repaint due).
bool OutlineEffect(WorkPicture &picture);
