// The carrier one-click login library: set up with the app's id and secret and
// a delegate, it reports the phone's network, shows its own login page over a
// controller the app gives it, and delivers action results to the delegate. A
// result is {"action_type": n, "result": {"code": text, "access_token": text,
// "msg": text}}; action 3 is the login page's login.
//
// The simulated library stands for a phone with mobile data (unless a test
// says otherwise). Its login page is a screen of this app: the masked number of
// the SIM (a test's; none by default: the number comes from the number query),
// the agreement box, a login button and a close button. Login answers as the
// build setting `simulated_platform_answer` says: "success" gives code "00000"
// with a token, "error" a failure code without one, "cancel" closes the page
// like the close button (code "45033", the page gone by itself).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/sdk/CallRecorder.h"
#include "platform/ui/Image.h"

namespace plat {
class ViewController;
class Button;
}  // namespace plat

namespace plat::sdk {

class CarrierLoginDelegate {
 public:
  virtual ~CarrierLoginDelegate() = default;
  virtual void onActionResult(const Value& result) = 0;
  virtual void oxActionInitSdkResponse(const Value& response) = 0;
};

// The network the library sees: its "networkType" as a number.
namespace carriernetwork {
inline constexpr int None = 0;
inline constexpr int Mobile = 1;
inline constexpr int WifiOnly = 2;
inline constexpr int MobileAndWifi = 3;
}  // namespace carriernetwork

// How the login page looks.
struct CarrierLoginPageModel {
  ImagePtr logoImage;  // none: no logo
  bool agreementChecked = false;
};

class CarrierLoginClient {
 public:
  virtual ~CarrierLoginClient() = default;
  // Parameters {"app_id", "app_secret"}; the delegate is kept (not owned) and
  // hears the set-up answer.
  virtual void setUp(const Value& parameters, CarrierLoginDelegate* delegate) = 0;
  // {"networkType": n, ...}.
  virtual Value networkInfo() = 0;
  virtual void customizeLoginPage(const CarrierLoginPageModel& model) = 0;
  // Action 3 shows the login page over `currentVc` (or over what it presents).
  virtual void requestAction(int actionType, ViewController* currentVc) = 0;
  virtual void dismissLoginPage(bool animated, std::function<void()> completion) = 0;
};

class SimulatedCarrierLoginClient : public CarrierLoginClient {
 public:
  static constexpr const char* kLoginTitle = "本机号码一键登录";
  static constexpr const char* kCancelCode = "45033";
  static constexpr const char* kFailureCode = "40004";

  SimulatedCarrierLoginClient();
  void setUp(const Value& parameters, CarrierLoginDelegate* delegate) override;
  Value networkInfo() override;
  void customizeLoginPage(const CarrierLoginPageModel& model) override;
  void requestAction(int actionType, ViewController* currentVc) override;
  void dismissLoginPage(bool animated, std::function<void()> completion) override;

  // The page's two buttons (what a tap does); false without a page.
  bool tapLogin();
  bool tapClose();
  // The page while it is shown.
  ViewController* loginPage() const;
  const CarrierLoginPageModel& pageModel() const { return model_; }
  // A result as the library would deliver it, straight to the delegate.
  void deliverActionResult(const Value& result);

  int networkType = carriernetwork::Mobile;
  std::string phoneNumber;  // the SIM's, shown masked on the page
  // The next login's result (used once); without one the build setting decides.
  std::optional<Value> nextLoginResult;
  // The last token handed out.
  std::string lastToken;
  CallRecorder recorder;

 private:
  Value loginResult();
  CarrierLoginDelegate* delegate_ = nullptr;
  CarrierLoginPageModel model_;
  std::shared_ptr<ViewController> page_;
  int tokens_ = 0;
};

}  // namespace plat::sdk
