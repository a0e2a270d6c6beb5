// Sign-in with an Apple ID through the platform's authorisation service. The
// bridge starts a request and sets the completion; a success hands the user id
// and the identity token to it, an error shows an alert and answers nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/sdk/AppleIdClient.h"

class SignWithAppleTool {
 public:
  using Finish = std::function<void(const std::string& user, const std::string& identityToken)>;

  static SignWithAppleTool& SignAppleTool();

  void setSignAppleFinish(Finish block) { SignAppleFinish_ = std::move(block); }
  // Starts the authorisation (full name and e-mail); a system without Apple ID
  // sign-in shows "登录失败" / "该系统版本不可用Apple登录".
  void ApplySignAppleAuthorization();

  // The authorisation's answers.
  void didCompleteWithAuthorization(const plat::sdk::AppleIdCredential& credential);
  void didCompleteWithError(const plat::sdk::AppleIdError& error);

  // The alert message of an authorisation error's code; none for codes beyond 1004.
  static std::optional<std::string> AppleSignInError(long code);

 private:
  SignWithAppleTool() = default;
  Finish SignAppleFinish_;
};
