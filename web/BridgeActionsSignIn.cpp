// The sign-in rows: Apple ID, the carrier's one-click login and the SMS code.
// Each starts its service, then hands it a completion that keeps the page's
// callback name and the container weakly; the service keeps one completion of
// each kind, so the latest request answers.
#include "accounts/OXLogin.h"
#include "accounts/SignWithAppleTool.h"
#include "base/ConfigValue.h"
#include "web/BridgeActions.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

void BridgeActions::registerSignInRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long

  d.registerAction("JsSignInWithApple", [c](const BridgeRequest& r) {
    SignWithAppleTool& tool = SignWithAppleTool::SignAppleTool();
    tool.ApplySignAppleAuthorization();
    auto answer = answerLater(*c, r.callbackMethod());
    tool.setSignAppleFinish(
        [answer](const std::string& user, const std::string& identityToken) { answer(user + "," + identityToken); });
  });

  d.registerAction("OXlogin", [c](const BridgeRequest& r) {
    OXLogin& login = OXLogin::shareOXLogin();
    login.OXLoginCreat();
    auto answer = answerLater(*c, r.callbackMethod());
    login.setOXSaiFinish([answer](const std::string& code, const std::string& phone) { answer(code + "," + phone); });
  });

  // The page's values are written as text, absent ones as "(null)".
  d.registerAction("SmsStart", [c](const BridgeRequest& r) {
    OXLogin& login = OXLogin::shareOXLogin();
    login.OXSmsStartWithNum(ConfigValue::formatted(r.message["phone"]), ConfigValue::formatted(r.message["smsSecret"]));
    login.setOXSaiSmsFinish(answerLater(*c, r.callbackMethod()));
  });
  d.registerAction("SmsCheck", [c](const BridgeRequest& r) {
    OXLogin& login = OXLogin::shareOXLogin();
    login.OXSmsCheckWithNum(ConfigValue::formatted(r.message["phone"]), ConfigValue::formatted(r.message["code"]));
    login.setOXSaiSmsFinish(answerLater(*c, r.callbackMethod()));
  });
}
