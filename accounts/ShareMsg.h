// One share request, filled by the bridge rows and the frames.
#pragma once

#include <string>

struct ShareMsg {
  std::string title;
  std::string imageurl;   // may be empty (the side menu then uses the app icon's name)
  std::string content;
  std::string targetUrl;  // empty: the current page address
  std::string callbackMethod;  // page function that receives the share outcome
};
