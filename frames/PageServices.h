// The scanner and the share panel as the page controller's function codes reach
// them. Each checks its configuration switch first (off: the standalone alert of
// the switched-off feature); the scanner and the panel themselves are installed
// by their own parts of the app, and until then the request is logged.
#pragma once

#include <functional>
#include <string>

#include "accounts/ShareMsg.h"

class PWKWebView;

struct PageServices {
  // Opens the code scanner over the container's host; the decoded text goes to
  // the page function `callbackName`, handled as the scan-result mode says
  // (the configuration's `qrCallbackType`).
  std::function<void(PWKWebView&, const std::string& mode, const std::string& callbackName)> presentScanner;
  // Shows the link share panel for the message (its target address is filled).
  std::function<void(PWKWebView&, const ShareMsg&)> presentSharePanel;

  static PageServices& shared();

  // The scan with the page function that receives the text ("is_qcode", camera access).
  static void jsScanQRCodeWithCallback(PWKWebView& container, const std::string& callbackName);
  // The share panel ("is_share"); an empty target becomes the current page address.
  static void jsShareMsg(PWKWebView& container, ShareMsg message);
};
