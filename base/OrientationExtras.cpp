/*
 * Reduces the orientation names declared in the bundle to two facts, portrait and landscape, from
 * which the autorotation answer and the orientation mask follow. The list is built anew for each
 * question. The preferred orientation does not use it and comes from the main screen.
 */
#include "base/OrientationExtras.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"

namespace {
bool declares(const std::vector<std::string>& list, const char* a, const char* b) {
  return std::find(list.begin(), list.end(), a) != list.end() || std::find(list.begin(), list.end(), b) != list.end();
}
}  // namespace

std::vector<std::string> OrientationExtras::supportedOrientations() {
  const plat::Value& entry = plat::Bundle::main().supportedOrientations();
  if (!entry.isArray()) return {"UIInterfaceOrientationPortrait"};
  std::vector<std::string> list;
  // Entries that are not text are dropped, so an array without text gives an empty list, not the
  // portrait default, and the mask is then 0.
  for (const auto& o : entry.asArray())
    if (o.isString()) list.push_back(o.asString());
  return list;
}

bool OrientationExtras::supportsPortait() {
  return declares(supportedOrientations(), "UIInterfaceOrientationPortrait",
                  "UIInterfaceOrientationPortraitUpsideDown");
}

bool OrientationExtras::supportsLandscape() {
  return declares(supportedOrientations(), "UIInterfaceOrientationLandscapeLeft",
                  "UIInterfaceOrientationLandscapeRight");
}

bool OrientationExtras::shouldAutorotate() { return supportsPortait() && supportsLandscape(); }

unsigned OrientationExtras::supportedInterfaceOrientations() {
  bool portrait = supportsPortait(), landscape = supportsLandscape();
  if (portrait && landscape) return plat::OrientationMaskAll;
  // One declared direction is enough to allow both: upright alone still gives 2 | 4 = 6.
  if (portrait) return plat::OrientationMaskPortrait | plat::OrientationMaskPortraitUpsideDown;
  if (landscape) return plat::OrientationMaskLandscape;
  return 0;
}

plat::Orientation OrientationExtras::preferredInterfaceOrientationForPresentation() {
  return plat::Screen::main().orientation();
}
