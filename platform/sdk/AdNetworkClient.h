// One advertising network's app registration (the ads themselves are loaded by
// the advertising services). The shell has two networks.
#pragma once

#include <functional>
#include <string>

#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

class AdNetworkClient {
 public:
  using Completion = std::function<void(bool success, const std::string& error)>;
  virtual ~AdNetworkClient() = default;
  // `completion` may be empty; when set it gets the registration's outcome.
  virtual void registerApp(const std::string& appId, Completion completion) = 0;
};

// Registration succeeds with an app id and fails without one.
class SimulatedAdNetworkClient : public AdNetworkClient {
 public:
  void registerApp(const std::string& appId, Completion completion) override;
  CallRecorder recorder;
};

}  // namespace plat::sdk
