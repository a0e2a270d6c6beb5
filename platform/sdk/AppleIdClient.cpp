#include "platform/sdk/AppleIdClient.h"

#include <utility>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"

namespace plat::sdk {

std::string SimulatedAppleIdClient::describe(long code) {
  switch (code) {
    case appleid::Canceled: return "The user canceled the authorization attempt.";
    case appleid::InvalidResponse: return "The authorization request received an invalid response.";
    case appleid::NotHandled: return "The authorization request wasn't handled.";
    case appleid::Failed: return "The authorization attempt failed.";
    case appleid::NotInteractive: return "The authorization request needs user interaction.";
    default: return "The authorization attempt failed for an unknown reason.";
  }
}

void SimulatedAppleIdClient::performRequest(const std::vector<AppleIdScope>& scopes, Completion completion) {
  std::string scopeText;
  for (AppleIdScope s : scopes) scopeText += std::string(scopeText.empty() ? "" : ",") + (s == AppleIdScope::FullName ? "fullName" : "email");
  recorder.record({"performRequest", scopeText});
  std::optional<AppleIdCredential> credential = std::exchange(nextCredential, std::nullopt);
  std::optional<long> code = std::exchange(nextErrorCode, std::nullopt);
  if (!credential && !code) {
    const std::string answer = BuildSettings::get("simulated_platform_answer");
    if (answer == "cancel")
      code = appleid::Canceled;
    else if (answer == "error")
      code = appleid::Failed;
    else
      credential = AppleIdCredential{AppleIdCredential::Kind::AppleId, "000417.simulated.0001",
                                     "eyJhbGciOiJSUzI1NiJ9.c2ltdWxhdGVk.c2lnbmF0dXJl", "c0de", "", ""};
  }
  if (!completion) return;
  std::optional<AppleIdError> error;
  if (code) error = AppleIdError{*code, describe(*code)};
  plat::dispatchMain([completion, credential, error] { completion(credential, error); });
}

}  // namespace plat::sdk
