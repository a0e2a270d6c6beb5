// The customer-service chat client: started with an app key, its service opened
// and closed with the app's foreground and background, its chat screen opened
// for a customised user id.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/CallRecorder.h"
#include "platform/ui/ViewController.h"

namespace plat::sdk {

class ChatClient {
 public:
  // ok with the client id the service gave, or not ok with the reason.
  using StartCompletion = std::function<void(bool ok, const std::string& clientId, const std::string& error)>;
  virtual ~ChatClient() = default;
  virtual void start(const std::string& appKey, StartCompletion completion) = 0;
  virtual void openService() = 0;
  virtual void closeService() = 0;
  virtual void openChat(const std::string& customizedId) = 0;
  virtual void registerDeviceToken(const std::string& token) = 0;
  // The chat screen of the client's view manager, logged in as the customised
  // id, with the bundle image of that name as the default avatar of outgoing
  // messages; the caller pushes it.
  virtual std::shared_ptr<plat::ViewController> chatViewController(const std::string& customizedId,
                                                                   const std::string& avatarImage) = 0;
};

// Answers at once: a start without an app key fails as the real service refuses it.
// Its chat screen is a stand-in (no chat service is reached).
class SimulatedChatClient : public ChatClient {
 public:
  void start(const std::string& appKey, StartCompletion completion) override;
  void openService() override { recorder.record({"openService"}); }
  void closeService() override { recorder.record({"closeService"}); }
  void openChat(const std::string& customizedId) override { recorder.record({"openChat", customizedId}); }
  void registerDeviceToken(const std::string& token) override { recorder.record({"registerDeviceToken", token}); }
  // A stand-in screen that names the simulated service and the user id, with a
  // back button.
  std::shared_ptr<plat::ViewController> chatViewController(const std::string& customizedId,
                                                           const std::string& avatarImage) override;
  CallRecorder recorder;
};

}  // namespace plat::sdk
