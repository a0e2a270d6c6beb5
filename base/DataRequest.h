// The request helper through which the shell and the native pages talk to the
// maker's servers and the configured site endpoints. Make one per request: it
// probes the network, sends the request from the background queue and calls
// exactly one of its two callbacks, always on the main queue, with the parsed
// JSON of the reply or with the error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

// The exchange a callback reports on: what was asked and, when a reply came,
// that reply (status 0 when none came).
struct RequestOperation {
  std::string method;
  std::string url;
  plat::HttpResponse response;
};

// Where the login cookie of a GET comes from: the login state, which lives in a
// higher layer and is handed down at start-up. Called on the background queue.
class LoginCookieSource {
 public:
  virtual ~LoginCookieSource() = default;
  virtual std::string cookieStringForUrl(std::string_view url) const = 0;
};

class DataRequest {
 public:
  // operation: the exchange; reply: the reply's JSON value (usually an object;
  // null for an empty body; an array, text or number when the server sent one).
  using Success = std::function<void(const RequestOperation* operation, const plat::Value& reply)>;
  // operation: the exchange, or nullptr for the no-network failure.
  using Failure = std::function<void(const RequestOperation* operation, const plat::HttpError& error)>;

  // POST with `dic` (a dictionary, or null for an empty body) as a form body.
  // Accepts JSON replies labelled "application/json", "text/json", "text/plain"
  // or "text/html". Sends the user agent when one is set.
  void PostForUrl(const std::string& url, const plat::Value& dic, Success success, Failure failure) const;
  // GET of an absolute address with the login cookie text of that address's
  // host (the installed LoginCookieSource; none sends no cookie). Accepts JSON
  // replies labelled "text/html" only.
  void getForUrl(const std::string& url, Success success, Failure failure) const;

  // The source of login cookies for every later GET; nullptr for none. It must
  // outlive the requests (the login state is made once and never destroyed).
  static void setLoginCookieSource(const LoginCookieSource* source);

  // True when the host of the build setting `reachability_host` is reachable.
  // May block for a name look-up.
  static bool isExistenceNetwork();
  // Domain "NetWorkWrong", code -1, "网络已断开".
  static plat::HttpError NoNetworkError();

  void setUserAgent(std::string userAgent) { userAgent_ = std::move(userAgent); }
  const std::string& userAgent() const { return userAgent_; }

  static const std::vector<std::string>& postAcceptedContentTypes();
  static const std::vector<std::string>& getAcceptedContentTypes();

 private:
  std::string userAgent_;
};
