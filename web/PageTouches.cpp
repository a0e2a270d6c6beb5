/*
 * Passes each touch hook on, pictures to WebImgBrowse and long presses back to the container, and
 * keeps no state, so one instance can serve every container.
 */
#include "web/PageTouches.h"

#include <memory>

#include "web/PWKWebView.h"
#include "web/WebImgBrowse.h"

void PageTouches::install() { PWKWebView::setTouches(std::make_shared<PageTouches>()); }

void PageTouches::registImgBrowse(plat::UserContentController& userContentController) {
  WebImgBrowse::registImgBrowse(userContentController);
}

void PageTouches::browseImg(PWKWebView&, const plat::ScriptMessage& message) {
  WebImgBrowse::userContentController(message);
}

void PageTouches::handleLongPress(PWKWebView& container, plat::LongPressGestureRecognizer& recognizer) {
  container.handleLongPress(recognizer);
}
