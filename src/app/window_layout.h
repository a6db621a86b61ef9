// Where the document windows go: the rectangles of Tile Horizontal, Tile
// Vertical and Cascade inside the area that the MDI client leaves for them,
// and the place of a new window. Pure arithmetic; the platform moves the
// windows.
#pragma once

#include <vector>

#include "framework/platform_window.h"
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

// How far each window of a cascade lies from the one before it, across and
// down: the title bar's height, and at least 20 pixels.
int CascadeStep(int titleBarHeight);

// Whether a window's attributes leave its placement to the frame: any of x,
// y, w and h is UseDefaultPlacement. A restored window has all four.
bool UsesDefaultPlacement(const WindowAttributes& attr);

// Where a new window goes in an area of `areaWidth` by `areaHeight` pixels
// that holds `open` windows already: its stored placement when it has one
// (at least 1 by 1 pixel), else cascaded from the area's top left, `step`
// further right and down for each open window, at three quarters of the
// area's size (at least 320 by 200); when the next step would push the
// window past the area's right or bottom edge, the cascade starts again at
// the top left.
WindowRect NewWindowRect(const WindowAttributes& attr, int areaWidth, int areaHeight, int step,
                         int open);

// A top-level window (a dialog, a box, the main window) brought within the
// screen's `room`, both rectangles with the window's frame: no wider and no
// higher than the room, then moved the least that puts it wholly inside.
WindowRect FitWithin(const WindowRect& wanted, const WindowRect& room);

// The integer square root: the largest r with r * r <= n (0 for n <= 0).
int IntegerSquareRoot(int n);

}  // namespace mirexa
