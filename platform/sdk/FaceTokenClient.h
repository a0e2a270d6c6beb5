// The face cloud's access-token request (client credentials: API key and secret
// key). The answer is kept by the client; start-up relies only on the request.
#pragma once

#include <mutex>
#include <string>

#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

class FaceTokenClient {
 public:
  virtual ~FaceTokenClient() = default;
  virtual void requestAccessToken(const std::string& apiKey, const std::string& secretKey) = 0;
  // The token of the last successful request; empty before.
  virtual std::string accessToken() const = 0;
};

// Grants a token for any non-empty pair, as the token endpoint does for valid ones.
class SimulatedFaceTokenClient : public FaceTokenClient {
 public:
  void requestAccessToken(const std::string& apiKey, const std::string& secretKey) override;
  std::string accessToken() const override;
  CallRecorder recorder;

 private:
  mutable std::mutex m_;
  std::string token_;
};

}  // namespace plat::sdk
