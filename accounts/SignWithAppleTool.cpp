/*
 * Runs the Apple ID sign-in and turns its outcome into either a call of the stored completion or
 * an alert. ApplySignAppleAuthorization checks that the service is available and starts the
 * request; its answer goes to didCompleteWithAuthorization or didCompleteWithError. The completion
 * must be set before the answer arrives, since it is read only then.
 */
#include "accounts/SignWithAppleTool.h"

#include "platform/foundation/Log.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

namespace {

// A system alert with one button, over whatever the key window shows.
void showAlert(const std::string& title, const std::string& message) {
  plat::Window* window = plat::Window::keyWindow();
  // The walk starts at the root and ends at the topmost presented controller, because one that is
  // already presenting cannot present the alert as well. Without a key window or a root controller
  // no alert appears.
  plat::ViewController* presenter = window ? window->rootViewController() : nullptr;
  if (!presenter) return;
  while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
  auto alert = plat::AlertController::make(title, message);
  alert->addAction({"确定", plat::AlertActionStyle::Cancel, {}});
  presenter->presentViewController(alert, true);
}

}  // namespace

SignWithAppleTool& SignWithAppleTool::SignAppleTool() {
  static SignWithAppleTool* tool = new SignWithAppleTool();  // lives for the whole run
  return *tool;
}

std::optional<std::string> SignWithAppleTool::AppleSignInError(long code) {
  switch (code) {
    case plat::sdk::appleid::Unknown:
      return "授权请求失败未知原因";
    case plat::sdk::appleid::Canceled:
      return "用户取消了授权请求";
    case plat::sdk::appleid::InvalidResponse:
      return "授权请求响应无效";
    case plat::sdk::appleid::NotHandled:
      return "未能处理授权请求";
    case plat::sdk::appleid::Failed:
      return "授权请求失败";
    default:
      return std::nullopt;
  }
}

void SignWithAppleTool::ApplySignAppleAuthorization() {
  auto& client = plat::sdk::clients().appleId;
  if (!client || !client->isAvailable()) {
    showAlert("登录失败", "该系统版本不可用Apple登录");
    return;
  }
  // The handler captures nothing and reaches the tool through its shared instance. A credential
  // takes precedence over an error; when neither is given, a default error stands in, so the user
  // still sees an alert.
  client->performRequest({plat::sdk::AppleIdScope::FullName, plat::sdk::AppleIdScope::Email},
                         [](const std::optional<plat::sdk::AppleIdCredential>& credential,
                            const std::optional<plat::sdk::AppleIdError>& error) {
                           if (credential)
                             SignAppleTool().didCompleteWithAuthorization(*credential);
                           else
                             SignAppleTool().didCompleteWithError(error.value_or(plat::sdk::AppleIdError{}));
                         });
}

void SignWithAppleTool::didCompleteWithAuthorization(const plat::sdk::AppleIdCredential& credential) {
  using Kind = plat::sdk::AppleIdCredential::Kind;
  // Only the Apple ID kind reaches the completion; the other kinds end the sign-in without calling
  // it.
  switch (credential.kind) {
    case Kind::AppleId:
      // The token and the authorisation code stay out of the log.
      if (SignAppleFinish_) SignAppleFinish_(credential.user, credential.identityToken);
      break;
    case Kind::Password:
      break;  // read, and nothing follows
    case Kind::Other:
      plat::log("授权信息均不符");
      break;
  }
}

void SignWithAppleTool::didCompleteWithError(const plat::sdk::AppleIdError& error) {
  plat::logf("Handle error：%ld %s", error.code, error.description.c_str());
  // A code that AppleSignInError does not list still brings up the alert, with its title and an
  // empty message.
  showAlert("授权失败", AppleSignInError(error.code).value_or(""));
}
