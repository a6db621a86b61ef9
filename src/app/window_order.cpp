/*
 * Picks the step by index alone, leaving the reordering to the order's keeper.
 */
#include "app/window_order.h"

namespace mirexa {

std::optional<WindowStep> NextWindowStep(std::size_t count, int active, bool previous) {
  if (count < 2) return std::nullopt;
  if (previous) return WindowStep{0, false};
  if (active < 0 || static_cast<std::size_t>(active) >= count) return WindowStep{count - 1, false};
  const auto at = static_cast<std::size_t>(active);
  // Counted before the active window moves: 2 gives 1, 0 wraps to the top.
  return WindowStep{at == 0 ? count - 1 : at - 1, true};
}

}  // namespace mirexa
