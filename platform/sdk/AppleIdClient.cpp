/*
 * Answers an Apple ID request from scripted values or build settings. performRequest records the
 * scopes, takes the scripted answer if there is one, otherwise consults the settings, and posts
 * the outcome to the main queue.
 */
#include "platform/sdk/AppleIdClient.h"

#include <utility>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"

namespace plat::sdk {

std::string SimulatedAppleIdClient::describe(long code) {
  switch (code) {
    case appleid::Canceled:
      return "The user canceled the authorization attempt.";
    case appleid::InvalidResponse:
      return "The authorization request received an invalid response.";
    case appleid::NotHandled:
      return "The authorization request wasn't handled.";
    case appleid::Failed:
      return "The authorization attempt failed.";
    case appleid::NotInteractive:
      return "The authorization request needs user interaction.";
    default:
      return "The authorization attempt failed for an unknown reason.";
  }
}

std::optional<AppleIdCredential> SimulatedAppleIdClient::credentialSetting() {
  const std::string text = BuildSettings::get("simulated_apple_id_credential");
  const std::size_t comma = text.find(',');
  // Splits at the first comma: "u1,abc" gives user "u1" and token "abc", and further commas stay
  // in the token. ",abc", "u1," and text without a comma give no credential.
  if (comma == std::string::npos || comma == 0 || comma + 1 == text.size()) return std::nullopt;
  AppleIdCredential c;
  c.kind = AppleIdCredential::Kind::AppleId;
  c.user = text.substr(0, comma);
  c.identityToken = text.substr(comma + 1);
  return c;
}

void SimulatedAppleIdClient::performRequest(const std::vector<AppleIdScope>& scopes, Completion completion) {
  std::string scopeText;
  for (AppleIdScope s : scopes)
    scopeText += std::string(scopeText.empty() ? "" : ",") + (s == AppleIdScope::FullName ? "fullName" : "email");
  recorder.record({"performRequest", scopeText});
  // Both scripted values are taken and cleared here, so they serve one request even when no
  // completion is given.
  std::optional<AppleIdCredential> credential = std::exchange(nextCredential, std::nullopt);
  std::optional<long> code = std::exchange(nextErrorCode, std::nullopt);
  // A scripted credential or code keeps the settings from being read. An answer other than
  // "cancel" or "error", including an empty one, depends on the credential setting.
  if (!credential && !code) {
    const std::string answer = BuildSettings::get("simulated_platform_answer");
    if (answer == "cancel")
      code = appleid::Canceled;
    else if (answer == "error")
      code = appleid::Failed;
    else if (std::optional<AppleIdCredential> given = credentialSetting())
      credential = std::move(given);
    else
      code = appleid::Unknown;  // nobody to sign in as
  }
  if (!completion) return;
  std::optional<AppleIdError> error;
  if (code) error = AppleIdError{*code, describe(*code)};
  plat::dispatchMain([completion, credential, error] { completion(credential, error); });
}

}  // namespace plat::sdk
