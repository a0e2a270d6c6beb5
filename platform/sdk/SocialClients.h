// The WeChat, Weibo and QQ clients: registration (which may run on a background
// queue) and the addresses the app is handed back from their apps (open-URL and
// universal links). Their login and share calls come with the accounts services.
// Which addresses a client claims is its own affair; the simulated clients claim
// the address prefixes a test gives them and record every address offered.
#pragma once

#include <string>
#include <vector>

#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

// Who hears the WeChat app's answer to an address: the app's own response
// handler, or the payment's.
enum class WeChatReceiver { App, Payment };

class WeChatClient {
 public:
  virtual ~WeChatClient() = default;
  // True when the client accepted the registration.
  virtual bool registerApp(const std::string& appId, const std::string& universalLink) = 0;
  // True when the address was the WeChat app's answer (the receiver then hears it).
  virtual bool handleOpenURL(const std::string& url, WeChatReceiver receiver) = 0;
  virtual bool handleOpenUniversalLink(const std::string& webpageUrl) = 0;
};

class WeiboClient {
 public:
  virtual ~WeiboClient() = default;
  virtual void enableDebugMode(bool on) = 0;
  virtual bool registerApp(const std::string& appKey) = 0;
  virtual bool handleOpenURL(const std::string& url) = 0;
};

class QQClient {
 public:
  virtual ~QQClient() = default;
  // The login client's handling, its "can handle" question, and the share
  // interface's handling of an address.
  virtual bool handleOpenURL(const std::string& url) = 0;
  virtual bool canHandleOpenURL(const std::string& url) = 0;
  virtual bool handleShareOpenURL(const std::string& url) = 0;
  virtual bool canHandleUniversalLink(const std::string& webpageUrl) = 0;
  virtual bool handleUniversalLink(const std::string& webpageUrl) = 0;
};

// Claims addresses that start with one of its prefixes.
struct ClaimedPrefixes {
  std::vector<std::string> prefixes;
  bool claims(const std::string& url) const {
    for (const std::string& p : prefixes)
      if (!p.empty() && url.compare(0, p.size(), p) == 0) return true;
    return false;
  }
};

// Both accept a registration that names an app and refuse one that does not.
class SimulatedWeChatClient : public WeChatClient {
 public:
  bool registerApp(const std::string& appId, const std::string& universalLink) override {
    recorder.record({"registerApp", appId, universalLink});
    return !appId.empty();
  }
  bool handleOpenURL(const std::string& url, WeChatReceiver receiver) override {
    recorder.record({receiver == WeChatReceiver::App ? "handleOpenURL" : "handleOpenURL payment", url});
    return (receiver == WeChatReceiver::App ? openUrls : paymentUrls).claims(url);
  }
  bool handleOpenUniversalLink(const std::string& webpageUrl) override {
    recorder.record({"handleOpenUniversalLink", webpageUrl});
    return universalLinks.claims(webpageUrl);
  }
  ClaimedPrefixes openUrls, paymentUrls, universalLinks;
  CallRecorder recorder;
};

class SimulatedWeiboClient : public WeiboClient {
 public:
  void enableDebugMode(bool on) override { recorder.record({"enableDebugMode", on ? "1" : "0"}); }
  bool registerApp(const std::string& appKey) override {
    recorder.record({"registerApp", appKey});
    return !appKey.empty();
  }
  bool handleOpenURL(const std::string& url) override {
    recorder.record({"handleOpenURL", url});
    return openUrls.claims(url);
  }
  ClaimedPrefixes openUrls;
  CallRecorder recorder;
};

class SimulatedQQClient : public QQClient {
 public:
  bool handleOpenURL(const std::string& url) override {
    recorder.record({"handleOpenURL", url});
    return openUrls.claims(url);
  }
  bool canHandleOpenURL(const std::string& url) override {
    recorder.record({"canHandleOpenURL", url});
    return handledUrls.claims(url);
  }
  bool handleShareOpenURL(const std::string& url) override {
    recorder.record({"handleShareOpenURL", url});
    return shareUrls.claims(url);
  }
  bool canHandleUniversalLink(const std::string& webpageUrl) override {
    recorder.record({"canHandleUniversalLink", webpageUrl});
    return universalLinks.claims(webpageUrl);
  }
  bool handleUniversalLink(const std::string& webpageUrl) override {
    recorder.record({"handleUniversalLink", webpageUrl});
    return universalLinks.claims(webpageUrl);
  }
  ClaimedPrefixes openUrls, handledUrls, shareUrls, universalLinks;
  CallRecorder recorder;
};

}  // namespace plat::sdk
