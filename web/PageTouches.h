// The page touches of every container: a tap on a marked picture opens the
// photo browser (WebImgBrowse), a long press on a picture or link opens the
// long press sheet (PWKWebView::handleLongPress).
#pragma once

#include "web/PWKWebViewFeatures.h"

class PageTouches : public PWKWebViewTouches {
 public:
  // Hands the page touches down to every container (PWKWebView::setTouches).
  static void install();

  void registImgBrowse(plat::UserContentController& userContentController) override;
  void browseImg(PWKWebView& container, const plat::ScriptMessage& message) override;
  void handleLongPress(PWKWebView& container, plat::LongPressGestureRecognizer& recognizer) override;
};
