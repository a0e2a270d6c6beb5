// What a web container reports to the view controller that hosts it. A host
// overrides the operations it cares for; every other one does nothing (and
// webViewTitle answers no text). One operation changes what the container does
// by its mere presence: a host that decides navigations answers true from
// respondsToShouldStartLoad(); without it the container allows them itself.
#pragma once

#include <optional>
#include <string>

#include "platform/web/WebTypes.h"

class PWKWebView;

class PWKWebViewDelegate {
 public:
  virtual ~PWKWebViewDelegate() = default;

  // 1. Every navigation that the container's own rules did not decide; false cancels it.
  virtual bool respondsToShouldStartLoad() const { return false; }
  virtual bool webViewShouldStartLoadWithRequest(PWKWebView& /*webView*/, const plat::URLRequest& /*request*/) {
    return true;
  }
  // 2. A provisional start of any web view of the stack (also for the one that
  // becomes the top when windows close or go home).
  virtual void webViewDidStartLoad(PWKWebView& /*webView*/) {}
  // 3. A finish of any web view of the stack.
  virtual void webViewDidFinishLoad(PWKWebView& /*webView*/) {}
  // 4. A failure before commit (other than an interrupted frame load).
  virtual void webViewDidFailLoad(PWKWebView& /*webView*/, const plat::WebError& /*error*/) {}
  // 5. A change of load progress of any web view of the stack.
  virtual void webViewLoading(PWKWebView& /*webView*/) {}
  // 6-9. Scrolling of any web view.
  virtual void webViewDidScroll(PWKWebView& /*webView*/) {}
  virtual void webViewDidEndDragging(PWKWebView& /*webView*/, bool /*willDecelerate*/) {}
  virtual void webViewDidEndDecelerating(PWKWebView& /*webView*/) {}
  virtual void webViewWillBeginDragging(PWKWebView& /*webView*/) {}
  // 10. Asked when a window is stacked: the title to keep for the covered one.
  virtual std::optional<std::string> webViewTitle() { return std::nullopt; }
  // 11. The kept title of the window that becomes the top again.
  virtual void setVCTitle(const std::optional<std::string>& /*title*/) {}
};
