// The HTTP requests a platform login makes after the platform's answer (token
// exchange, user info, union id): a GET on the worker pool with the time-out of
// `http_timeout`, TLS verified, whose reply must be a JSON object. The address
// carries tokens: it is never logged.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace loginfollowup {

using Query = std::vector<std::pair<std::string, std::string>>;

// `base` (a build setting's address) with `path` and the query appended, keys
// and values escaped as query components.
std::string address(const std::string& base, std::string_view path, const Query& query);

// The body of a reply, or nothing after any transport failure or a status
// outside 200-299 (logged under `what`, without the address). Main queue.
void getText(const std::string& url, const char* what, std::function<void(std::optional<std::string> body)> done);
// The same, with the body parsed as a JSON object (anything else is a failure).
void getJsonObject(const std::string& url, const char* what,
                   std::function<void(std::optional<plat::Value> reply)> done);

}  // namespace loginfollowup
