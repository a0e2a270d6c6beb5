// Opens an address outside the app in one of four browsers: 0 the system
// browser, 1 the UC browser, 2 the QQ browser, 3 Chrome. Browsers are given web
// addresses only (http and https): anything else opens nothing.
#pragma once

#include <functional>
#include <string>

class BrowserType {
 public:
  // What openUrl answers.
  enum Outcome { Opened = 0, Refused = 1, NoApp = 2 };

  void setUrl(std::string address) { url_ = std::move(address); }
  const std::string& url() const { return url_; }
  // Opens `url` in the browser of that type; when the chosen browser cannot be
  // opened, the system browser opens the address instead. Any type other than
  // 0 to 3 does nothing.
  void dealWithBrowserBType(int type);
  // Opens the address in the browser of that type, with no fallback, and
  // answers on the main queue: Opened, Refused (the desktop did not open it) or
  // NoApp (no application takes it, an unknown type, or no web address).
  static void openUrl(const std::string& url, int withBrowser, std::function<void(int outcome)> answer);
  // Opens the address in the browser that the configuration's `BrowserType`
  // names ("0" or empty the system browser, "1" to "3"; other values nothing).
  static void openWithConfiguredBrowser(const std::string& url);

  // The address handed to the desktop for a type; empty for an unknown type.
  // Chrome gets the address without its scheme (up to its first "://"), or,
  // with `wholeAddress`, all of it.
  static std::string launchAddress(const std::string& url, int type, bool wholeAddress = false);

 private:
  std::string url_;
};
