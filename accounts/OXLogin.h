// The carrier one-click login and the SMS-code login on the maker's auth server.
// One object for the run; it is the one-click library's delegate. Completions
// run on the main thread; each request replaces the completion of its kind.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/sdk/CarrierLoginClient.h"

class OXLogin : public plat::sdk::CarrierLoginDelegate {
 public:
  // code "00000" is success; the phone is empty when there is none.
  using OneKeyFinish = std::function<void(const std::string& code, const std::string& phone)>;
  using SmsFinish = std::function<void(const std::string& text)>;

  static constexpr const char* kSuccessCode = "00000";
  static constexpr const char* kLeftPageCode = "45033";
  static constexpr double kNoDataMessageSeconds = 1.5;
  static constexpr const char* kNoDataMessage = "请打开数据流量再登录";
  static constexpr const char* kMobileQueryPath = "/req/api/server/Onekey/mobileQuery";
  static constexpr const char* kSmsSendPath = "/index.php/app/sms/send_sms_code";
  static constexpr const char* kSmsCheckPath = "/index.php/app/sms/check_code";
  static constexpr const char* kUsageRecordPath = "/index.php/app/api/record";

  static OXLogin& shareOXLogin();

  void setOXSaiFinish(OneKeyFinish block) { OXSaiFinish_ = std::move(block); }
  void setOXSaiSmsFinish(SmsFinish block) { OXSaiSmsFinish_ = std::move(block); }

  // Sets the one-click library up with the app's id and secret, this object
  // being its delegate (the web container does it after each page load).
  void setUpClient(const std::string& appId, const std::string& appSecret);
  // Shows the library's login page when the phone has mobile data; without, a
  // short message and nothing else.
  void OXLoginCreat();
  void OXSmsStartWithNum(const std::string& phone, const std::string& secret);
  void OXSmsCheckWithNum(const std::string& phone, const std::string& code);

  // The library's answers.
  void onActionResult(const plat::Value& result) override;
  void oxActionInitSdkResponse(const plat::Value& response) override;

  // The number query of the current login's token.
  void getMobilePhoneWithToken();
  // The usage record's form of a successful login.
  static plat::Value authzrq(const std::string& token);
  // The query's body for a token, at a time stamp.
  static plat::Value MobileQueryRequest(const std::string& token, const std::string& timeStamp);
  // Milliseconds since 1970 as "%.0f".
  static std::string timestap13();
  // The millisecond time followed by a four-digit random number below 10000.
  static std::string randomNumber();
  static std::string MD5WithInput(const std::string& text);
  // The SMS server's reply as the page receives it: compact JSON.
  static std::string SmsReplyText(const plat::Value& reply);

  const std::string& oneKeyToken() const { return oneKeyToken_; }
  const std::string& myPhoneNum() const { return myPhoneNum_; }
  const std::string& codeNum() const { return codeNum_; }

 private:
  OXLogin() = default;
  void smsRequest(const char* path, const plat::Value& form);
  void answerOneKey(const std::string& code, const std::string& phone);
  OneKeyFinish OXSaiFinish_;
  SmsFinish OXSaiSmsFinish_;
  std::string oneKeyToken_;
  std::string myPhoneNum_;
  std::string codeNum_;
};
