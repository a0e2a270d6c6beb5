#include "services/BrowserType.h"

#include "platform/ui/ExternalUrl.h"

std::string BrowserType::launchAddress(const std::string& url, int type) {
  switch (type) {
    case 0: return url;
    case 1: return "ucbrowser://" + url;
    case 2: return "mttbrowser://url=" + url;
    case 3: {
      const std::size_t at = url.rfind("://");
      return "googlechrome://" + (at == std::string::npos ? url : url.substr(at + 3));
    }
    default: return {};
  }
}

void BrowserType::dealWithBrowserBType(int type) {
  const std::string address = launchAddress(url_, type);
  if (address.empty()) return;
  if (type == 0) {
    plat::openExternalUrl(address);
    return;
  }
  const std::string fallback = url_;
  plat::openExternalUrl(address, [fallback](bool opened) {
    if (!opened) plat::openExternalUrl(fallback);
  });
}
