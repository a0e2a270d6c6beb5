// Tapped-picture browsing: a page script wires every IMG of class
// "zrqImgClick" present when the document has been parsed (in every frame), and
// a tap posts {"url": all their addresses, "index": the tapped one's} to
// "browseImg"; the app opens the photo browser at that picture. Messages are
// taken only from the top frame or frames of the top frame's origin, as the
// bridge takes its own, so a foreign frame cannot open a viewer over the app.
#pragma once

#include "platform/web/UserContentController.h"

class PWKWebView;

class WebImgBrowse {
 public:
  static constexpr const char* kClassName = "zrqImgClick";
  static void registImgBrowse(plat::UserContentController& userContentController);
  static void userContentController(const plat::ScriptMessage& message);
  static const char* script();
};
