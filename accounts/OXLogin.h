// The carrier one-click login and the SMS-code login on the maker's auth server.
#pragma once

#include <functional>
#include <string>

class OXLogin {
 public:
  // code "00000" is success.
  using OneKeyFinish = std::function<void(const std::string& code, const std::string& phone)>;
  using SmsFinish = std::function<void(const std::string& text)>;

  static OXLogin& shareOXLogin();

  void setOXSaiFinish(OneKeyFinish block) { oneKeyFinish_ = std::move(block); }
  void setOXSaiSmsFinish(SmsFinish block) { smsFinish_ = std::move(block); }

  // Shows the carrier's login page; the result goes to the one-click completion.
  void OXLoginCreat();
  void OXSmsStartWithNum(const std::string& phone, const std::string& secret);
  void OXSmsCheckWithNum(const std::string& phone, const std::string& code);

 private:
  OXLogin() = default;
  OneKeyFinish oneKeyFinish_;
  SmsFinish smsFinish_;
};
