/*
 * Compares the main screen's current mode with a fixed list of portrait pixel sizes, afresh on
 * each call.
 */
#include "services/TallScreen.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/ui/Screen.h"

namespace {
// Display modes (pixels, portrait) of the tall screens.
constexpr std::array<std::pair<double, double>, 6> kTallModes{{
    {1242, 2688}, {1125, 2436}, {828, 1792}, {1080, 2340}, {1170, 2532}, {1284, 2778}}};
}  // namespace

bool TallScreen::isTallScreen() {
  std::optional<plat::Size> mode = plat::Screen::main().currentModePixelSize();
  if (!mode) return false;
  // Width and height must both match in this order: 1125 by 2436 is tall, 2436 by 1125 is not.
  return std::any_of(kTallModes.begin(), kTallModes.end(),
                     [&](const auto& m) { return mode->width == m.first && mode->height == m.second; });
}
