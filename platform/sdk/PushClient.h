// The push-notification client: registration for remote notifications, start
// with the app key, the server-side badge, and the device's tags, alias and
// registration id on the push server.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

class PushClient {
 public:
  // Bits of the notification types: alert 4, badge 1, sound 2 (7 = all three).
  virtual ~PushClient() = default;
  virtual void registerForRemoteNotifications(unsigned types) = 0;
  virtual void setup(const Value& launchOptions, const std::string& appKey, const std::string& channel, bool production,
                     const std::string& advertisingId) = 0;
  virtual void resetBadge() = 0;
  // The device token the system gave the app, and a remote notification's payload.
  virtual void registerDeviceToken(const Bytes& token) = 0;
  virtual void handleRemoteNotification(const Value& payload) = 0;

  // Tags and alias. Each completion gets the server's result code (0 success),
  // the values as the server took them and the caller's sequence number; it
  // runs later, on the main queue.
  using TagsCompletion = std::function<void(long code, const std::set<std::string>& tags, long seq)>;
  using AliasCompletion = std::function<void(long code, const std::string& alias, long seq)>;
  // Adds the tags to the device's tag set.
  virtual void addTags(const std::set<std::string>& tags, TagsCompletion completion, long seq) = 0;
  // Replaces the device's whole tag set.
  virtual void setTags(const std::set<std::string>& tags, TagsCompletion completion, long seq) = 0;
  virtual void setAlias(const std::string& alias, AliasCompletion completion, long seq) = 0;
  // The registration id the push server gave this device (empty before it has one).
  virtual void registrationID(std::function<void(long code, const std::string& registrationID)> completion) = 0;
};

class SimulatedPushClient : public PushClient {
 public:
  void registerForRemoteNotifications(unsigned types) override;
  void setup(const Value& launchOptions, const std::string& appKey, const std::string& channel, bool production,
             const std::string& advertisingId) override;
  void resetBadge() override { recorder.record({"resetBadge"}); }
  void registerDeviceToken(const Bytes& token) override {
    recorder.record({"registerDeviceToken", std::string(token.begin(), token.end())});
  }
  void handleRemoteNotification(const Value& payload) override {
    recorder.record({"handleRemoteNotification", payload.toJson()});
  }
  void addTags(const std::set<std::string>& tags, TagsCompletion completion, long seq) override;
  void setTags(const std::set<std::string>& tags, TagsCompletion completion, long seq) override;
  void setAlias(const std::string& alias, AliasCompletion completion, long seq) override;
  void registrationID(std::function<void(long code, const std::string& registrationID)> completion) override;

  // The server's record of this device.
  std::set<std::string> tags() const;
  std::string alias() const;
  // The id the server hands out once the client is set up with an app key; a
  // test may set it.
  void setRegistrationID(std::string id);
  // The server refuses an empty tag or alias with this code.
  static constexpr long kInvalidValue = 6002;

  CallRecorder recorder;

 private:
  mutable std::mutex m_;
  std::set<std::string> tags_;
  std::string alias_;
  std::string registrationID_;
};

}  // namespace plat::sdk
