// Plain types shared by the web view and its delegates: requests, errors,
// navigation actions and responses, frames, the back/forward list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

// One request: address, method, header fields and body.
struct URLRequest {
  std::string url;
  std::string method = "GET";
  HTTPHeaders headers;
  std::string body;  // raw bytes

  URLRequest() = default;
  URLRequest(std::string address) : url(std::move(address)) {}  // NOLINT: a plain request from its address

  // Header look-up without regard to letter case; nothing when absent.
  std::optional<std::string> header(std::string_view name) const;
  // Replaces every field of that name (any case) with one field.
  void setHeader(std::string name, std::string value);
};

// The address's scheme in lower case ("https"), empty when it has none.
std::string urlScheme(std::string_view url);
// "scheme://host[:port]" of an address, empty when it has no host.
std::string urlOrigin(std::string_view url);

// An error of a load, a script evaluation or a data-store operation. Load errors use
// the phone's numbering, which the shell's failure pages are written against.
struct WebError {
  std::string domain;
  int code = 0;
  std::string description;
  std::string failingUrl;

  // Network errors of a load.
  static constexpr const char* kURLDomain = "URLErrorDomain";
  // The engine's own load errors (policy, frame interruption, plug-ins).
  static constexpr const char* kWebKitDomain = "WebKitErrorDomain";
  // Script evaluation and web view operations.
  static constexpr const char* kWebViewDomain = "WebViewErrorDomain";

  enum URLCode : int {
    Unknown = -1,
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    ResourceUnavailable = -1008,
    NotConnectedToInternet = -1009,
    BadServerResponse = -1011,
    SecureConnectionFailed = -1200,
    FileDoesNotExist = -1100,
  };
  enum WebKitCode : int {
    CannotShowMIMEType = 100,
    CannotShowURL = 101,
    FrameLoadInterrupted = 102,
    CannotUseRestrictedPort = 103,
  };
  enum WebViewCode : int {
    Failed = 1,
    JavaScriptExceptionOccurred = 4,
    JavaScriptResultTypeIsUnsupported = 5,
  };

  static WebError make(std::string domain, int code, std::string description, std::string failingUrl = {}) {
    return WebError{std::move(domain), code, std::move(description), std::move(failingUrl)};
  }
};

enum class NavigationType {
  LinkActivated,
  FormSubmitted,
  BackForward,
  Reload,
  FormResubmitted,
  Other,
};

// A frame as the delegates see it: whether it is the main frame, the request it
// shows (or is about to show) and its security origin ("scheme://host[:port]").
struct FrameInfo {
  bool mainFrame = true;
  URLRequest request;
  std::string origin;
};

struct NavigationAction {
  URLRequest request;
  NavigationType type = NavigationType::Other;
  // The frame that started the navigation.
  FrameInfo sourceFrame;
  // The frame that will show the page; none when the page asks for a new window.
  std::optional<FrameInfo> targetFrame;
  bool targetIsMainFrame() const { return targetFrame && targetFrame->mainFrame; }
};

struct NavigationResponse {
  std::string url;
  int statusCode = 0;
  std::string mimeType;
  HTTPHeaders headers;
  bool forMainFrame = true;
  // Whether the engine can show the content itself.
  bool canShowMIMEType = true;
};

enum class PolicyDecision { Cancel, Allow };
// Called exactly once per decision, at once or later, on the main thread.
using DecisionHandler = std::function<void(PolicyDecision)>;

// One entry of a web view's history. `handle` identifies it to its own web view.
struct BackForwardItem {
  std::string url;
  std::string initialUrl;
  std::string title;
  std::shared_ptr<void> handle;
  bool operator==(const BackForwardItem& o) const { return handle == o.handle && url == o.url; }
};

// A copy of the history at one moment: the back list runs oldest first, the
// forward list nearest first.
struct BackForwardList {
  std::optional<BackForwardItem> currentItem;
  std::vector<BackForwardItem> backList;
  std::vector<BackForwardItem> forwardList;
  std::optional<BackForwardItem> backItem() const {
    return backList.empty() ? std::nullopt : std::optional(backList.back());
  }
  std::optional<BackForwardItem> forwardItem() const {
    return forwardList.empty() ? std::nullopt : std::optional(forwardList.front());
  }
};

}  // namespace plat

namespace plat {
// Wraps a decision handler so that only its first call counts; a handler that
// is dropped uncalled decides `whenDropped` (a page must never hang on a
// forgotten decision).
DecisionHandler onceDecision(DecisionHandler decide, PolicyDecision whenDropped = PolicyDecision::Cancel);
}  // namespace plat
