/*
 * Sends a POST whose body format depends on the address, then sorts the outcome into transport
 * failure, refused reply or success for one completion. postDataWithPath does the sending and
 * passes each received reply through checkReply. The shared object holds no data, so calls do not
 * affect one another.
 */
#include "services/NetManager.h"

#include <algorithm>
#include <vector>

namespace {

const std::vector<std::string>& acceptedTypes() {
  static const std::vector<std::string> types = {"text/json", "text/javascript",       "application/json", "text/plain",
                                                 "text/html", "application/xhtml+xml", "application/xml"};
  return types;
}

// The length is compared first because the subtraction would wrap round for a text shorter than
// the tail.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

NetManager& NetManager::sharedInstance() {
  static NetManager manager;
  return manager;
}

// The status is judged before the type, so a 404 with an unknown content type is reported as a bad
// status.
std::optional<plat::HttpError> NetManager::checkReply(const plat::HttpResponse& response) {
  if (response.status < 200 || response.status > 299) {
    return plat::HttpError{plat::kReplyErrorDomain, plat::replyerror::BadStatus,
                           "Request failed: status " + std::to_string(response.status)};
  }
  const auto& types = acceptedTypes();
  // The comparison is exact, so contentType has to be the bare type; an empty one is refused.
  if (std::find(types.begin(), types.end(), response.contentType) == types.end()) {
    return plat::HttpError{plat::kReplyErrorDomain, plat::replyerror::UnacceptableContentType,
                           "Request failed: unacceptable content-type: " +
                               (response.contentType.empty() ? std::string("(none)") : response.contentType)};
  }
  return std::nullopt;
}

void NetManager::postDataWithPath(const std::string& address, const plat::Value& parameters, Completion completion) {
  plat::HttpRequest request;
  request.method = "POST";
  request.url = address;
  request.timeout = kTimeout;
  // The query may carry the access token: the address is never logged.
  const std::string path = address.substr(0, address.find('?'));
  // The test uses the path without its query, since a query at the end would hide the token path.
  if (endsWith(path, "oauth/2.0/token"))
    request.setFormBody(parameters);
  else
    request.setJsonBody(parameters);
  plat::HttpClient::send(std::move(request), [completion = std::move(completion)](plat::HttpResult result) {
    if (!completion) return;
    if (result.error) {
      completion(result.error, std::nullopt);
      return;
    }
    // checkReply does not read the body, so it makes no difference whether the body is moved out
    // before or after the check.
    completion(checkReply(result.response), std::move(result.response.body));
  });
}
