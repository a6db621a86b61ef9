// The arithmetic of tiling and cascading document windows.
#include "app/window_layout.h"

#include <algorithm>

namespace mirexa {

namespace {

// Where part `index` of `count` equal parts of `length` starts.
int PartStart(int length, int count, int index) {
  // Multiplying first spreads the remainder: 100 in 3 parts starts at 0, 33 and 66, and index 3
  // gives the end, 100. The product may outgrow an int.
  return static_cast<int>(static_cast<long long>(length) * index / count);
}

}  // namespace

// Counts up from 0, testing the next root's square as long long, since it can outgrow an int near
// the top of the range; 8 gives 2.
int IntegerSquareRoot(int n) {
  if (n <= 0) return 0;
  int root = 0;
  while (static_cast<long long>(root + 1) * (root + 1) <= n) ++root;
  return root;
}

std::vector<WindowRect> TileRects(const WindowRect& area, int count, bool horizontal) {
  std::vector<WindowRect> rects;
  if (count <= 0) return rects;
  int rows = IntegerSquareRoot(count);
  // rows is at least 1 here. Seven windows give 2 rows and 3 columns, filled 2, 2 and 3;
  // exchanged, they give 2 columns of 3 and 4.
  int columns = count / rows;
  if (horizontal) std::swap(rows, columns);
  rects.reserve(static_cast<size_t>(count));
  for (int column = 0; column < columns; ++column) {
    const int inColumn = column == columns - 1 ? count - static_cast<int>(rects.size()) : rows;
    const int left = area.left + PartStart(area.width, columns, column);
    const int right = area.left + PartStart(area.width, columns, column + 1);
    for (int row = 0; row < inColumn; ++row) {
      const int top = area.top + PartStart(area.height, inColumn, row);
      const int bottom = area.top + PartStart(area.height, inColumn, row + 1);
      rects.push_back(WindowRect{left, top, right - left, bottom - top});
    }
  }
  return rects;
}

std::vector<WindowRect> CascadeRects(const WindowRect& area, int count, int step) {
  std::vector<WindowRect> rects;
  if (count <= 0) return rects;
  const int width = std::max(area.width * 2 / 3, area.width - (count - 1) * step);
  const int height = std::max(area.height * 2 / 3, area.height - (count - 1) * step);
  // Places before the cascade wraps: 30 windows in 900 by 600 at step 20 are 600 by 400, leaving
  // 200 down, so there are 200 / 20 + 1 = 11 places and window 11 is back at offset 0.
  const int room =
      step > 0 ? std::max(1, std::min(area.width - width, area.height - height) / step + 1) : 1;
  rects.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int offset = (i % room) * step;
    rects.push_back(WindowRect{area.left + offset, area.top + offset, width, height});
  }
  return rects;
}

int CascadeStep(int titleBarHeight) { return std::max(20, titleBarHeight); }

bool UsesDefaultPlacement(const WindowAttributes& attr) {
  return attr.x == UseDefaultPlacement || attr.y == UseDefaultPlacement ||
         attr.w == UseDefaultPlacement || attr.h == UseDefaultPlacement;
}

WindowRect NewWindowRect(const WindowAttributes& attr, int areaWidth, int areaHeight, int step,
                         int open) {
  if (!UsesDefaultPlacement(attr))
    return WindowRect{attr.x, attr.y, std::max<int>(attr.w, 1), std::max<int>(attr.h, 1)};
  const int width = std::max(320, areaWidth * 3 / 4);
  const int height = std::max(200, areaHeight * 3 / 4);
  // An area below the minimum size leaves negative slack; the outer max then keeps this at 1, so
  // the modulo never divides by zero.
  const int room =
      step > 0 ? std::max(1, std::min((areaWidth - width) / step, (areaHeight - height) / step) + 1)
               : 1;
  const int offset = (open % room) * step;
  return WindowRect{offset, offset, width, height};
}

WindowRect FitWithin(const WindowRect& wanted, const WindowRect& room) {
  WindowRect fitted = wanted;
  // The size comes first, since the furthest left and top depend on it. A negative room counts as
  // 0, keeping each clamp's bounds in order. Left 700 and width 300 in 0 to 800 give left 500.
  fitted.width = std::clamp(wanted.width, 0, std::max(room.width, 0));
  fitted.height = std::clamp(wanted.height, 0, std::max(room.height, 0));
  fitted.left =
      std::clamp(wanted.left, room.left, room.left + std::max(room.width, 0) - fitted.width);
  fitted.top =
      std::clamp(wanted.top, room.top, room.top + std::max(room.height, 0) - fitted.height);
  return fitted;
}

}  // namespace mirexa
