/*
 * Puts a browser's own scheme in front of a web address and has the desktop open the result.
 * `dealWithBrowserBType` falls back to the plain address, while `openUrl` reports the outcome and
 * opens nothing else. `openWithConfiguredBrowser` turns the setting into a type and takes the path
 * with the fallback.
 */
#include "services/BrowserType.h"

#include <algorithm>
#include <cctype>

#include "base/GetPlist.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/net/Url.h"
#include "platform/ui/ExternalUrl.h"

std::string BrowserType::launchAddress(const std::string& url, int type, bool wholeAddress) {
  switch (type) {
    case 0:
      return url;
    case 1:
      return "ucbrowser://" + url;
    case 2:
      return "mttbrowser://url=" + url;
    case 3: {
      // The first "://" ends the scheme; a later one belongs to the address's query.
      const std::size_t at = wholeAddress ? std::string::npos : url.find("://");
      return "googlechrome://" + (at == std::string::npos ? url : url.substr(at + 3));
    }
    default:
      return {};
  }
}

void BrowserType::dealWithBrowserBType(int type) {
  if (!plat::isWebAddress(url_)) {
    plat::logf("BrowserType: not a web address, not opened: %s", url_.c_str());
    return;
  }
  const std::string address = launchAddress(url_, type);
  if (address.empty()) return;
  if (type == 0 || !plat::canOpenExternalUrl(address)) {
    plat::openExternalUrl(url_);
    return;
  }
  // Copied because the object may be gone when the answer comes: `openWithConfiguredBrowser` uses
  // a local one.
  const std::string fallback = url_;
  plat::openExternalUrl(address, [fallback](bool opened) {
    if (!opened) plat::openExternalUrl(fallback);
  });
}

void BrowserType::openUrl(const std::string& url, int withBrowser, std::function<void(int)> answer) {
  // An address that is not a web address is turned into the empty text, so it shares the NoApp
  // answer with an unknown type.
  const std::string address = plat::isWebAddress(url) ? launchAddress(url, withBrowser, true) : std::string();
  if (address.empty() || !plat::canOpenExternalUrl(address)) {
    plat::dispatchMain([answer] {
      if (answer) answer(NoApp);
    });
    return;
  }
  plat::openExternalUrl(address, [answer](bool opened) {
    if (answer) answer(opened ? Opened : Refused);
  });
}

void BrowserType::openWithConfiguredBrowser(const std::string& url) {
  const std::string type = GetPlist::enumText("BrowserType");
  int chosen = -1;  // empty is the system browser; "0" to "3" choose; anything else opens nothing
  // One character is required: "2" gives 2, while "4" and "10" leave -1.
  if (type.empty())
    chosen = 0;
  else if (type.size() == 1 && type[0] >= '0' && type[0] <= '3')
    chosen = type[0] - '0';
  if (chosen < 0) return;
  BrowserType browser;
  browser.setUrl(url);
  browser.dealWithBrowserBType(chosen);
}
