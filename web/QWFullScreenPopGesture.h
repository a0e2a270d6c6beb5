// The full-screen history pans of a web view: a horizontal pan anywhere on the
// page goes back (rightward) or forward (leftward) in its history, in place of
// the engine's edge swipes, when the root container's swipe mode is 1. A web
// view gets them only when it allows the engine's back/forward gestures.
#pragma once

#include <functional>

#include "platform/ui/GestureRecognizer.h"
#include "platform/web/WebView.h"

class QWFullScreenPopGesture {
 public:
  // One of the two pans; its kind tells the two apart from other recognisers.
  class Pan : public plat::PanGestureRecognizer {
   public:
    Pan(bool back, Action action) : plat::PanGestureRecognizer(std::move(action)), back_(back) {}
    bool isBack() const { return back_; }
    const char* kind() const override { return back_ ? "QWFullScreenPopGesture" : "QWFullScreenPushGesture"; }

   private:
    bool back_;
  };

  // Adds the back and the forward pan to `webView` unless it has them already
  // or does not allow back/forward gestures. `swipeMode` answers the root
  // container's swipe mode when a pan would begin.
  static void checkGestureIsAdded(plat::WebView& webView, std::function<int()> swipeMode);
  static Pan* qw_fullscreenPopGestureRecognizer(const plat::WebView& webView);
  static Pan* qw_fullscreenPushGestureRecognizer(const plat::WebView& webView);

  // The begin rule for a pan with translation `t` in its web view.
  static bool shouldBegin(bool backPan, plat::Point t, bool canGoBack, bool canGoForward, int swipeMode);
};
