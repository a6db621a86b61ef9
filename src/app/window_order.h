// The stacking order of the document windows, bottom-most first, and what
// activation, Next, Previous and closing do to it: an activated window comes
// to the top; Next (F6, Ctrl+F6) sends the active window to the bottom and
// activates the one that was just below it; Previous (Shift+F6) activates
// the bottom-most; when the active window closes, the one on top follows.
// `Window` is whatever stands for a window where the order is kept (the Qt
// shell keeps guarded pointers to its subwindows).
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace mirexa {

// What Next or Previous does among `count` windows (bottom-most first) of
// which the one at `active` is active (-1: none is): the window to activate
// and whether the active one goes to the bottom first. Nothing (nullopt)
// while fewer than two windows are open. Without an active window, Next
// activates the top one; Previous always activates the bottom-most.
struct WindowStep {
  std::size_t activate = 0;
  bool activeToBottom = false;
};
std::optional<WindowStep> NextWindowStep(std::size_t count, int active, bool previous);

template <class Window>
class StackingOrder {
 public:
  // Bottom-most first.
  const std::vector<Window>& BottomFirst() const { return windows_; }
  std::size_t Size() const { return windows_.size(); }
  void Clear() { windows_.clear(); }

  // A new window comes on top.
  void Add(Window window) { windows_.push_back(std::move(window)); }
  // A window is in the order once; windows mostly go from the top (closing
  // the active one, or all of them newest first), so it is looked for there.
  void Remove(const Window& window) {
    const auto it = std::find(windows_.rbegin(), windows_.rend(), window);
    if (it != windows_.rend()) windows_.erase(std::next(it).base());
  }
  // Activated: to the top. A window not in the order is left out.
  void Raise(const Window& window) {
    const auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it != windows_.end()) std::rotate(it, std::next(it), windows_.end());
  }
  // To the bottom, as Next does with the active window.
  void Lower(const Window& window) {
    const auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it != windows_.end()) std::rotate(windows_.begin(), it, std::next(it));
  }

 private:
  std::vector<Window> windows_;
};

}  // namespace mirexa
