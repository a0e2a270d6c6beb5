/*
 * Builds request addresses and fetches replies through a chain: getJsonObject wraps getText, which
 * checks the transport and then the status, and a step that fails logs it and answers `done` with
 * nothing.
 */
#include "accounts/LoginFollowUp.h"

#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

namespace loginfollowup {

// When the path starts with a slash, the base loses its trailing ones, so "a//" and "/b" join as
// "a/b"; no slash is added where both lack one. An empty query adds nothing.
std::string address(const std::string& base, std::string_view path, const Query& query) {
  std::string url = base;
  while (!url.empty() && url.back() == '/' && !path.empty() && path.front() == '/') url.pop_back();
  url += path;
  char joiner = url.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [k, v] : query) {
    url += joiner + plat::percentEncode(k) + "=" + plat::percentEncode(v);
    joiner = '&';
  }
  return url;
}

void getText(const std::string& url, const char* what, std::function<void(std::optional<std::string>)> done) {
  plat::HttpRequest request;
  request.url = url;
  // Copied because the reply comes later, when the caller's pointer may no longer be valid.
  std::string label = what;
  plat::HttpClient::send(std::move(request), [label, done = std::move(done)](plat::HttpResult result) {
    if (!result.ok()) {
      plat::logf("%s failed: %s", label.c_str(), result.error->message.c_str());
      done(std::nullopt);
      return;
    }
    if (result.response.status < 200 || result.response.status > 299) {
      plat::logf("%s failed: status %d", label.c_str(), result.response.status);
      done(std::nullopt);
      return;
    }
    done(std::move(result.response.body));
  });
}

void getJsonObject(const std::string& url, const char* what, std::function<void(std::optional<plat::Value>)> done) {
  std::string label = what;
  getText(url, what, [label, done = std::move(done)](std::optional<std::string> body) {
    // getText has logged this failure already.
    if (!body) return done(std::nullopt);
    std::optional<plat::Value> reply = plat::Value::fromJson(*body);
    if (!reply || !reply->isDictionary()) {
      plat::logf("%s failed: the reply is no JSON object", label.c_str());
      return done(std::nullopt);
    }
    done(std::move(reply));
  });
}

}  // namespace loginfollowup
