// A one-shot reader of the engine's default user agent (the one a web view has
// before the app sets its own), for requests that the app makes in the device's
// name. The engine's settings know it: no page is loaded, no network is needed
// and the caller's thread does not wait in a run loop of its own.
#pragma once

#include <optional>
#include <string>

class GetUserAgentObject {
 public:
  // The default user agent; empty only when no web backend is installed.
  std::string getUserAgentString();
  // The text once read.
  std::string userAgentString();

  const std::optional<std::string>& userAgent() const { return userAgent_; }
  void setUserAgent(std::optional<std::string> userAgent) { userAgent_ = std::move(userAgent); }

 private:
  std::optional<std::string> userAgent_;
};
