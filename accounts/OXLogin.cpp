/*
 * Runs a carrier's one-key login and an SMS code exchange and hands their outcomes to two
 * callbacks, OXSaiFinish_ and OXSaiSmsFinish_. setUpClient gives the SDK client its credentials
 * and this object as listener, so it belongs before OXLoginCreat, which asks for the login.
 * onActionResult then stores the token and code in oneKeyToken_ and codeNum_, and
 * getMobilePhoneWithToken trades the token for the phone number. The SMS methods use none of that
 * state: each builds a form and sends it through smsRequest.
 */
#include "accounts/OXLogin.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "accounts/OXNetworkManager.h"
#include "base/ConfigValue.h"
#include "base/DataRequest.h"
#include "base/GetPlist.h"
#include "base/StringExtras.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

plat::ViewController* keyRootController() {
  plat::Window* window = plat::Window::keyWindow();
  return window ? window->rootViewController() : nullptr;
}

// The app icon: the last file of the primary icon's list.
plat::ImagePtr appIcon() {
  const plat::Value& files =
      plat::Bundle::main().infoValue("CFBundleIcons")["CFBundlePrimaryIcon"]["CFBundleIconFiles"];
  // An empty list is ruled out first, since size() - 1 would then be no valid index.
  if (!files.isArray() || files.size() == 0 || !files.at(files.size() - 1).isString()) return nullptr;
  return plat::Image::named(files.at(files.size() - 1).asString());
}

// Nothing is put between the two parts, so the slash must come with the setting or the path.
std::string joinUrl(const char* setting, const char* path) { return plat::BuildSettings::get(setting) + path; }

}  // namespace

OXLogin& OXLogin::shareOXLogin() {
  // Request callbacks capture this object's bare pointer, which stays valid because it is never
  // deleted.
  static OXLogin* login = new OXLogin();  // lives for the whole run
  return *login;
}

void OXLogin::setUpClient(const std::string& appId, const std::string& appSecret) {
  auto& client = plat::sdk::clients().carrierLogin;
  if (!client) return;
  plat::Value parameters = plat::Value::dictionary();
  parameters["app_secret"] = appSecret;
  parameters["app_id"] = appId;
  client->setUp(parameters, this);
}

void OXLogin::oxActionInitSdkResponse(const plat::Value& response) {
  // Only the code: the answer may echo the app's credentials.
  plat::logf("一键登录初始化===%s", ConfigValue::formatted(response["code"]).c_str());
}

void OXLogin::OXLoginCreat() {
  auto& client = plat::sdk::clients().carrierLogin;
  if (!client) return;
  const plat::Value info = client->networkInfo();
  const std::string networkType = ConfigValue::formatted(info["networkType"]);
  plat::ViewController* root = keyRootController();
  // These two types end here with a short message, and no login is requested. The message needs a
  // root view; the log line is written either way.
  if (networkType == "0" || networkType == "2") {
    if (root && root->view()) {
      auto hud = plat::ProgressHUD::showHUDAddedTo(*root->view(), true);
      hud->setMode(plat::ProgressHUD::Mode::Text);
      hud->setLabelText(kNoDataMessage);
      hud->setRemoveFromSuperViewOnHide(true);
      hud->hideAfter(true, kNoDataMessageSeconds);
    }
    plat::logf("网路信息%s", info.toJson().c_str());
    return;
  }
  plat::sdk::CarrierLoginPageModel model;
  model.logoImage = appIcon();
  model.agreementChecked = true;
  client->customizeLoginPage(model);
  // onActionResult lets only action type 3 through, so the two numbers must change together.
  client->requestAction(3, root);
}

void OXLogin::onActionResult(const plat::Value& result) {
  const plat::Value& inner = result["result"];
  const std::string code = ConfigValue::formatted(inner["code"]);
  // Other actions and kLeftPageCode return here, before the page is dismissed, the stored token
  // touched or the callback run.
  if (ConfigValue::integer(result["action_type"]) != 3 || code == kLeftPageCode) return;
  if (auto& client = plat::sdk::clients().carrierLogin) client->dismissLoginPage(true, [] {});
  const plat::Value& token = inner["access_token"];
  // The token may come as text or as a number; a success code without one is treated as a failure
  // below.
  const bool hasToken = (token.isString() && !token.asString().empty()) || token.isNumber();
  if (code != kSuccessCode || !hasToken) {
    // No number to ask for: the page hears the library's code alone.
    oneKeyToken_.clear();
    codeNum_.clear();
    answerOneKey(code, "");
    return;
  }
  oneKeyToken_ = ConfigValue::formatted(token);
  codeNum_ = code;
  // Copied before the number query starts, because its reply clears oneKeyToken_.
  const std::string usedToken = oneKeyToken_;
  getMobilePhoneWithToken();
  // This record stands apart from the answer to the page: its outcome is only logged.
  DataRequest().PostForUrl(
      joinUrl("maker_auth_base_url", kUsageRecordPath), authzrq(usedToken),
      [](const RequestOperation*, const plat::Value& reply) {
        plat::logf("一键登录成功===%s", reply.toJson().c_str());
      },
      [](const RequestOperation*, const plat::HttpError& error) {
        plat::logf("一键登录失败===%s", error.message.c_str());
      });
}

void OXLogin::answerOneKey(const std::string& code, const std::string& phone) {
  if (OXSaiFinish_) OXSaiFinish_(code, phone);
}

void OXLogin::getMobilePhoneWithToken() {
  if (oneKeyToken_.empty()) return;
  // Copied so that the answer carries the code of this login even if another result overwrites
  // codeNum_ before the reply.
  const std::string code = codeNum_;
  OXNetworkManager::sharedRequest().post(
      joinUrl("number_query_base_url", kMobileQueryPath), MobileQueryRequest(oneKeyToken_, timestap13()),
      [this, code](const plat::Value& reply) {
        myPhoneNum_ = ConfigValue::formatted(reply["object"]["tel"]);
        answerOneKey(code, myPhoneNum_);
        oneKeyToken_.clear();
        codeNum_.clear();
      },
      [](const std::string& failure) { plat::logf("错误描述1%s", failure.c_str()); },
      [](const plat::HttpError& error) { plat::logf("错误描述2%s", error.message.c_str()); });
}

// The sign is the MD5 of the master secret followed by the time stamp, and the same stamp goes
// into the body, so both must come from the one argument. The secret itself is not put in the
// body.
plat::Value OXLogin::MobileQueryRequest(const std::string& token, const std::string& timeStamp) {
  plat::Value body = plat::Value::dictionary();
  body["request_id"] = randomNumber();
  body["app_id"] = GetPlist::enumText("OXapp_id");
  body["sign"] = MD5WithInput(plat::BuildSettings::get("carrier_master_secret") + timeStamp);
  body["access_token"] = token;
  body["time_stamp"] = timeStamp;
  return body;
}

plat::Value OXLogin::authzrq(const std::string& token) {
  plat::Value form = plat::Value::dictionary();
  form["package"] = plat::Bundle::main().identifier();
  form["system_type"] = "1";
  form["product_type"] = "2";
  form["mobile_order_sn"] = token;
  return form;
}

// Milliseconds since 1970, a number of 13 digits until the year 2286.
std::string OXLogin::timestap13() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return std::to_string(ms.count());
}

// Puts four random digits after the time stamp, 17 in all; zero padding keeps the length, so 7
// becomes "0007". The generator is seeded once, shared by all calls and not locked, so calls must
// not overlap.
std::string OXLogin::randomNumber() {
  static std::mt19937 generator{std::random_device{}()};
  char digits[8];
  std::snprintf(digits, sizeof digits, "%.4d",
                static_cast<int>(std::uniform_int_distribution<int>(0, 9999)(generator)));
  return timestap13() + digits;
}

std::string OXLogin::MD5WithInput(const std::string& text) { return StringExtras::md5String(text); }

std::string OXLogin::SmsReplyText(const plat::Value& reply) { return reply.toJson(); }

void OXLogin::OXSmsStartWithNum(const std::string& phone, const std::string& secret) {
  // The build's secret; the page's only where the build has none.
  const std::string buildSecret = plat::BuildSettings::get("sms_secret");
  plat::Value form = plat::Value::dictionary();
  form["app_id"] = GetPlist::enumText("OXapp_id");
  form["sms_secret"] = buildSecret.empty() ? secret : buildSecret;
  form["phone_num"] = phone;
  smsRequest(kSmsSendPath, form);
}

void OXLogin::OXSmsCheckWithNum(const std::string& phone, const std::string& code) {
  plat::Value form = plat::Value::dictionary();
  form["app_id"] = GetPlist::enumText("OXapp_id");
  form["phone_num"] = phone;
  form["check_code"] = code;
  smsRequest(kSmsCheckPath, form);
}

// Sends and checks alike end in OXSaiSmsFinish_: a reply as its JSON text, whatever it says, and a
// failure as its message. The callback gets nothing else to tell which request or outcome it was,
// so its receiver has to judge by the text.
void OXLogin::smsRequest(const char* path, const plat::Value& form) {
  DataRequest().PostForUrl(
      joinUrl("maker_auth_base_url", path), form,
      [this](const RequestOperation*, const plat::Value& reply) {
        plat::logf("短信成功===%s", reply.toJson().c_str());
        if (OXSaiSmsFinish_) OXSaiSmsFinish_(SmsReplyText(reply));
      },
      [this](const RequestOperation*, const plat::HttpError& error) {
        // A failed send is answered like a failed check: the page learns why.
        plat::logf("短信失败===%s", error.message.c_str());
        if (OXSaiSmsFinish_) OXSaiSmsFinish_(error.message);
      });
}
