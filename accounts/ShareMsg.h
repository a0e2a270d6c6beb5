// One share request, filled by the bridge rows and the frames. Every field may
// be absent: a record made plainly holds none, which is not the empty text.
#pragma once

#include <optional>
#include <string>

struct ShareMsg {
  std::optional<std::string> title;
  std::optional<std::string> imageurl;  // absent or empty: the side menu uses the app icon's name
  std::optional<std::string> content;
  std::optional<std::string> targetUrl;       // absent or empty: the current page address
  std::optional<std::string> callbackMethod;  // page function that receives the share outcome

  // A field read as text (absent reads as the empty text).
  static const std::string& text(const std::optional<std::string>& field) {
    static const std::string empty;
    return field ? *field : empty;
  }
};
