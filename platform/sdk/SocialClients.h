// Registration of the WeChat and Weibo clients (their login and share calls come
// with the accounts services). Registration may run on a background queue.
#pragma once

#include <string>

#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

class WeChatClient {
 public:
  virtual ~WeChatClient() = default;
  // True when the client accepted the registration.
  virtual bool registerApp(const std::string& appId, const std::string& universalLink) = 0;
};

class WeiboClient {
 public:
  virtual ~WeiboClient() = default;
  virtual void enableDebugMode(bool on) = 0;
  virtual bool registerApp(const std::string& appKey) = 0;
};

// Both accept a registration that names an app and refuse one that does not.
class SimulatedWeChatClient : public WeChatClient {
 public:
  bool registerApp(const std::string& appId, const std::string& universalLink) override {
    recorder.record({"registerApp", appId, universalLink});
    return !appId.empty();
  }
  CallRecorder recorder;
};

class SimulatedWeiboClient : public WeiboClient {
 public:
  void enableDebugMode(bool on) override { recorder.record({"enableDebugMode", on ? "1" : "0"}); }
  bool registerApp(const std::string& appKey) override {
    recorder.record({"registerApp", appKey});
    return !appKey.empty();
  }
  CallRecorder recorder;
};

}  // namespace plat::sdk
