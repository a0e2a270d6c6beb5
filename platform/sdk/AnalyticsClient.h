// An analytics client, started once with its app key.
#pragma once

#include <string>

#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void start(const std::string& appKey, const std::string& channel) = 0;
};

class SimulatedAnalyticsClient : public AnalyticsClient {
 public:
  void start(const std::string& appKey, const std::string& channel) override {
    recorder.record({"start", appKey, channel});
  }
  CallRecorder recorder;
};

}  // namespace plat::sdk
