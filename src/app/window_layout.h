// Where the Window menu's arrangements put the document windows: the
// rectangles of Tile Horizontal, Tile Vertical and Cascade inside the area
// that the MDI client leaves for them. Pure arithmetic; the platform moves
// the windows.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace mirexa {

// The tiling grid of the classic MDI client for `count` windows that are
// neither minimized nor hidden, taken from the top of the stacking order:
// rows = the integer square root of `count`, columns = `count` / rows
// (exchanged for Tile Horizontal). The windows fill the columns from the
// left, each column from the top, and the last column takes every window
// left over. So two or three windows lie side by side for Tile Vertical and
// one above the other for Tile Horizontal. Rectangle i is for window i from
// the top; together the rectangles cover `area` exactly, cells of a row or
// column differing by a pixel at most. None for a `count` of 0 or less.
std::vector<WindowRect> TileRects(const WindowRect& area, int count, bool horizontal);

// Cascade: window i (bottom-most first) one `step` further right and down
// than window i - 1, all of one size that keeps at least two thirds of the
// area; when the steps would push a window out of the area, the cascade
// starts again at the top left. Every rectangle lies inside `area`.
std::vector<WindowRect> CascadeRects(const WindowRect& area, int count, int step);

// The integer square root: the largest r with r * r <= n (0 for n <= 0).
int IntegerSquareRoot(int n);

}  // namespace mirexa
