// The overlay shown while the caches are cleaned: a white panel in the middle
// of its host with the animation "clean.gif" (48 x 48) above the text
// "正在清缓存" in black. The cleaning itself runs on a background thread; the
// text change and the removal happen on the main queue.
#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

struct CleaningOverlay {
  plat::ViewPtr view;
  std::weak_ptr<plat::Label> text;

  // Adds the overlay over the whole of `host`.
  static CleaningOverlay show(plat::View& host, plat::ContentMode gifMode);
  // The cleaning is done: the text says so, then the overlay goes.
  void finish();
};
