// The small JSON POST client of the carrier number query: one shared client,
// each request with a 5-second time-out, JSON in and out. The server's
// certificate gets the standard verification (HttpClient's). Callbacks run on
// the main queue.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

class OXNetworkManager {
 public:
  static constexpr double kTimeout = 5;
  using Success = std::function<void(const plat::Value& reply)>;
  using Failure = std::function<void(const std::string& code)>;
  using NetFail = std::function<void(const plat::HttpError& error)>;

  static OXNetworkManager& sharedRequest();

  // POSTs `parameters` as pretty-printed JSON. A reply whose "code" is the text
  // "00000" goes to `success`, any other code to `failure`; a transport error to
  // `netFail`; a body that is not JSON to none of them (it is logged). Each is
  // called only when given.
  void post(const std::string& url, const plat::Value& parameters, Success success, Failure failure, NetFail netFail);
  // The request of one post.
  static plat::HttpRequest mutableURLRequestWithURL(const std::string& url, const std::string& postData);

 private:
  OXNetworkManager() = default;
};
