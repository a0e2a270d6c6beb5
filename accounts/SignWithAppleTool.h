// Sign-in through the platform's own account.
#pragma once

#include <functional>
#include <string>

class SignWithAppleTool {
 public:
  using Finish = std::function<void(const std::string& user, const std::string& identityToken)>;

  static SignWithAppleTool& SignAppleTool();

  void setSignAppleFinish(Finish block) { finish_ = std::move(block); }
  // Starts the authorisation; the result goes to the completion.
  void ApplySignAppleAuthorization();

 private:
  SignWithAppleTool() = default;
  Finish finish_;
};
