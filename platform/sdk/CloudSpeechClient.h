// The cloud text-to-speech client: made with an app id, a secret id and a secret
// key; speaks texts with the voice settings of its configuration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat::sdk {

struct CloudSpeechConfig {
  std::int64_t appId = 0;
  std::string secretId;
  std::string secretKey;
  std::int64_t projectId = 0;
  double volume = 0;
  double speed = 0;
  std::int64_t voiceType = 0;
  std::int64_t language = 1;
};

class CloudSpeechClient {
 public:
  using ErrorHandler = std::function<void(const std::string& error)>;
  // The playing events by name: "onTTSPlayStart", "onTTSPlayEnd", "onTTSPlayStop".
  using EventHandler = std::function<void(const std::string& event)>;
  virtual ~CloudSpeechClient() = default;
  // The shared configuration that each speak uses.
  virtual CloudSpeechConfig& config() = 0;
  virtual void speak(const std::string& text) = 0;
  virtual void stop() = 0;
  // Both handlers are called on the main queue.
  virtual void setErrorHandler(ErrorHandler handler) = 0;
  virtual void setEventHandler(EventHandler handler) = 0;
};

}  // namespace plat::sdk
