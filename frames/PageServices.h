// The share panel as the page controller's function codes reach it. It checks
// its configuration switch first (off: the standalone alert of the switched-off
// feature); the panel itself is installed by its own part of the app, and until
// then the request is logged. The scanner is the web container's own
// (PWKWebView::jsScanQRCodeWithCallback).
#pragma once

#include <functional>
#include <string>

#include "accounts/ShareMsg.h"

class PWKWebView;

struct PageServices {
  // Shows the link share panel for the message (its target address is filled).
  std::function<void(PWKWebView&, const ShareMsg&)> presentSharePanel;

  static PageServices& shared();

  // The frames' scan button: the configured result mode, then the camera scan
  // whose text goes to the page function "qrResult".
  static void scanFromFrames(PWKWebView& container);
  // The share panel ("is_share"); an empty target becomes the current page address.
  static void jsShareMsg(PWKWebView& container, ShareMsg message);
};
