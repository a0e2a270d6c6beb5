// What reached the simulated WeChat, QQ and Weibo apps, for a test that runs the
// whole app: with the build setting `simulated_platform_outbox` naming a
// folder, each message is written there as "<app>-<n>.json" (n counting from 1
// per app), holding its kind and texts, and each of its byte fields that is
// not empty as "<app>-<n>-<field>" beside it. The JSON file is written last,
// so a reader that finds it finds the bytes too.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace plat::sdk {

void writeToOutbox(const std::string& app, const Value& description,
                   const std::vector<std::pair<std::string, const Bytes*>>& bytes);

}  // namespace plat::sdk
