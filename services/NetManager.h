// The face cloud's HTTP layer: POST requests with a 20-second time-out, the
// token request form-encoded and every other one as JSON. Replies are never
// cached: they carry face images and search results.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

class NetManager {
 public:
  // error is absent on success. A status outside 200-299 or a content type not
  // accepted sets it and still hands over the reply bytes; a transport failure
  // hands over no bytes.
  using Completion = std::function<void(std::optional<plat::HttpError> error, std::optional<std::string> replyBytes)>;

  static constexpr double kTimeout = 20;

  static NetManager& sharedInstance();

  // The completion runs once, on the main queue.
  void postDataWithPath(const std::string& address, const plat::Value& parameters, Completion completion);

  // The reply checks, apart from the transport (also used by the tests).
  static std::optional<plat::HttpError> checkReply(const plat::HttpResponse& response);
};
