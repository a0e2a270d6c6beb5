// HTTP requests on libcurl. A request runs on the background worker pool and its
// result comes back on the main queue; `perform` runs one on the calling thread.
// TLS certificates and host names are always verified; only http and https are
// spoken, also after redirects.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace plat {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What went wrong with a request. `domain` names the layer that failed.
struct HttpError {
  std::string domain;
  long code = 0;
  std::string message;  // readable, safe to show
};

// Errors of the transport (domain kUrlErrorDomain), numbered like a phone
// platform's URL loader so callers can tell the kinds apart.
inline constexpr const char* kUrlErrorDomain = "URLError";
namespace urlerror {
inline constexpr long Unknown = -1;
inline constexpr long Cancelled = -999;
inline constexpr long BadUrl = -1000;
inline constexpr long TimedOut = -1001;
inline constexpr long UnsupportedUrl = -1002;
inline constexpr long CannotFindHost = -1003;
inline constexpr long CannotConnectToHost = -1004;
inline constexpr long ConnectionLost = -1005;
inline constexpr long TooManyRedirects = -1007;
inline constexpr long BadServerResponse = -1011;
inline constexpr long SecureConnectionFailed = -1200;
inline constexpr long ServerCertificateUntrusted = -1202;
}  // namespace urlerror

// Errors of reading a reply as JSON (domain kReplyErrorDomain).
inline constexpr const char* kReplyErrorDomain = "HTTPReply";
namespace replyerror {
inline constexpr long BadStatus = -1011;  // status outside 200-299
inline constexpr long UnacceptableContentType = -1016;
inline constexpr long NotJson = 3840;
}  // namespace replyerror

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;           // sent as is (with POST and other methods that carry one)
  double connectTimeout = 0;  // seconds; 0: the default (see defaultTimeout)
  double timeout = 0;         // seconds for the whole exchange; 0: the default
  int maxRedirects = 5;       // 0 turns following redirects off
  // Called on the requesting thread as the body arrives: bytes received so far
  // and the expected total (-1 while the reply names no length).
  std::function<void(long long received, long long expected)> progress;
  // When set, the body is not collected: each piece goes here as it arrives, on
  // the requesting thread, with the final reply's status and headers (redirects
  // already followed). Returning false stops the exchange with a Cancelled error.
  std::function<bool(int status, const HttpHeaders& headers, std::string_view piece)> bodyStream;
  // Asked now and then during the exchange; true stops it with a Cancelled error.
  std::function<bool()> cancelled;

  // A form body ("a=1&b=2", keys in order, nested values as key[]= and key[sub]=)
  // with its content type.
  void setFormBody(const Value& fields);
  void setJsonBody(const Value& json);
  void setHeader(std::string name, std::string value);
};

struct HttpResponse {
  int status = 0;           // 0 when no reply arrived
  std::string url;          // the address that answered, after redirects
  HttpHeaders headers;      // of the final reply, in order
  std::string contentType;  // media type of the final reply, lower case, no parameters
  std::string body;         // the whole body, whatever its size (empty when streamed)

  // First header of that name (case-insensitive), empty when absent.
  std::string header(std::string_view name) const;
};

struct HttpResult {
  HttpResponse response;
  std::optional<HttpError> error;  // transport failures only; any status is a response
  bool ok() const { return !error.has_value(); }
};

class HttpClient {
 public:
  // Runs the request on the calling thread (a background thread).
  static HttpResult perform(const HttpRequest& request);
  // Runs the request on the worker pool; `completion` runs once, on the main queue.
  static void send(HttpRequest request, std::function<void(HttpResult)> completion);

  // Seconds a request may take in all when it sets none: the build setting
  // `http_timeout` (60 when unset or unreadable). The connection itself gets at
  // most 15 of them.
  static double defaultTimeout();
  // The user agent sent when a request sets none.
  static const char* defaultUserAgent();
};

// The form encoding of a dictionary (an empty text for anything else).
std::string formEncode(const Value& fields);

// Reads a reply as JSON: status 200-299 and a content type among `accepted`.
// An empty body is a success carrying nothing (null); any other body must parse
// as JSON, whatever its top level (object, array, text, number). Nothing on
// success (the value in *out), else the error.
std::optional<HttpError> readJsonReply(const HttpResponse& response, const std::vector<std::string>& accepted,
                                       Value* out);

}  // namespace plat
