// The cloud text-to-speech client: made with an app id, a secret id and a secret
// key; speaks texts with the voice settings of its configuration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
  virtual ~CloudSpeechClient() = default;
  // The shared configuration that each speak uses.
  virtual CloudSpeechConfig& config() = 0;
  virtual void speak(const std::string& text) = 0;
  virtual void stop() = 0;
  virtual void setErrorHandler(ErrorHandler handler) = 0;
};

// Keeps what it was asked to say; a text without credentials fails as the cloud
// service refuses it.
class SimulatedCloudSpeechClient : public CloudSpeechClient {
 public:
  explicit SimulatedCloudSpeechClient(CloudSpeechConfig config) : config_(std::move(config)) {}
  CloudSpeechConfig& config() override { return config_; }
  void speak(const std::string& text) override;
  void stop() override {}
  void setErrorHandler(ErrorHandler handler) override { onError_ = std::move(handler); }
  std::vector<std::string> spoken() const;

 private:
  CloudSpeechConfig config_;
  ErrorHandler onError_;
  mutable std::mutex m_;
  std::vector<std::string> spoken_;
};

}  // namespace plat::sdk
