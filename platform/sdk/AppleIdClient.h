// The platform's Apple ID authorisation: a request with its scopes, answered
// once with a credential or an error. The simulated client answers on the main
// queue as the user would on the system's sheet: as the test scripts it, else as
// the build setting `simulated_platform_answer` says ("success", "cancel" or
// "error"). A success signs in as the user of the build setting
// `simulated_apple_id_credential` ("user,identity token"); without one the
// request fails with the unknown-error code.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

// The authorisation errors' codes.
namespace appleid {
enum Code : long { Unknown = 1000, Canceled, InvalidResponse, NotHandled, Failed, NotInteractive };
}  // namespace appleid

enum class AppleIdScope { FullName, Email };

struct AppleIdCredential {
  enum class Kind { AppleId, Password, Other };
  Kind kind = Kind::AppleId;
  std::string user;
  std::string identityToken;      // bytes of the token (UTF-8 text for an Apple ID)
  std::string authorizationCode;  // bytes
  std::string email;
  std::string password;  // a password credential's
};

struct AppleIdError {
  long code = appleid::Unknown;
  std::string description;
};

class AppleIdClient {
 public:
  using Completion = std::function<void(const std::optional<AppleIdCredential>&, const std::optional<AppleIdError>&)>;
  virtual ~AppleIdClient() = default;
  // False on a system that has no Apple ID sign-in.
  virtual bool isAvailable() = 0;
  // Shows the system's sheet; the completion runs once, on the main queue.
  virtual void performRequest(const std::vector<AppleIdScope>& scopes, Completion completion) = 0;
};

class SimulatedAppleIdClient : public AppleIdClient {
 public:
  bool isAvailable() override { return available; }
  void performRequest(const std::vector<AppleIdScope>& scopes, Completion completion) override;

  // The readable description of an error code.
  static std::string describe(long code);
  // The credential of `simulated_apple_id_credential`, none when it is not "user,token".
  static std::optional<AppleIdCredential> credentialSetting();

  bool available = true;
  // The next request's answer (used once); without one the build setting decides.
  std::optional<AppleIdCredential> nextCredential;
  std::optional<long> nextErrorCode;
  CallRecorder recorder;
};

}  // namespace plat::sdk
