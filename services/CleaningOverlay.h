// The overlay shown while the caches are cleaned: a white panel in the middle
// of its host with the animation "clean.gif" (48 x 48) above the text
// "正在清缓存" in black; without the picture the panel keeps its place. The
// cleaning itself runs on a background thread; the text change and the
// removal happen on the main queue. However quick the cleaning, the user sees
// the overlay: "正在清缓存" for at least kWorkingAtLeast seconds, then
// "缓存已清除" for kDoneFor seconds before it goes. It fades in when shown and
// fades out (kFadeFor seconds each) before it leaves its host.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

struct CleaningOverlay {
  static constexpr double kWorkingAtLeast = 1.0;
  static constexpr double kDoneFor = 1.0;
  static constexpr double kFadeFor = 0.3;

  plat::ViewPtr view;
  std::weak_ptr<plat::Label> text;
  double shownAt = 0;  // on the main loop's clock

  // Adds the overlay over the whole of `host`.
  static CleaningOverlay show(plat::View& host, plat::ContentMode gifMode);
  // The cleaning is done: the text says so once the overlay has shown its
  // time, then the overlay fades out and leaves its host, and `gone` runs (main
  // queue), where its owner lets go of this object. A host that leaves the
  // screen meanwhile ends the fade at once.
  void finish(std::function<void()> gone = {});
};
