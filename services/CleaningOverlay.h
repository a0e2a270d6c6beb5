// The overlay that shows while the app's cache is cleaned: a white panel over
// the host with the animated "clean.gif" and the text "正在清缓存". The cleaning
// runs on the background queue; on the main queue the text then reads
// "缓存已清除" and the overlay goes. Function code "3" and the bridge's
// "cleanCache" both show it.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class CleaningOverlay {
 public:
  // Shows the overlay on `host` and starts CacheManager::cleanCache; `cleaned`
  // runs on the main queue once the overlay has gone.
  static std::shared_ptr<CleaningOverlay> start(plat::View& host, std::function<void()> cleaned = {});

  plat::View* view() const { return view_.get(); }
  std::weak_ptr<plat::Label> text() const { return text_; }
  bool running() const { return view_ != nullptr; }
  // The end of the cleaning, on the main queue: the text tells it, the overlay goes.
  void finish();

 private:
  std::shared_ptr<plat::View> view_;
  std::weak_ptr<plat::Label> text_;
  std::function<void()> cleaned_;
};
