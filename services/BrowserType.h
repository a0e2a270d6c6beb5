// Opens an address outside the app in one of four browsers: 0 the system
// browser, 1 the UC browser, 2 the QQ browser, 3 Chrome. When the chosen
// browser cannot be opened, the system browser opens the address instead.
#pragma once

#include <string>

class BrowserType {
 public:
  void setUrl(std::string address) { url_ = std::move(address); }
  const std::string& url() const { return url_; }
  // Any type other than 0 to 3 does nothing.
  void dealWithBrowserBType(int type);
  // The address handed to the desktop for a type; empty for an unknown type.
  static std::string launchAddress(const std::string& url, int type);

 private:
  std::string url_;
};
