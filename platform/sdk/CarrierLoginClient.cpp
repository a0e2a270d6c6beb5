/*
 * Simulates the carrier login library with a page of its own. setUp stores the delegate,
 * customizeLoginPage stores the look, and requestAction copies that look into a new page and
 * presents it. Taps on the page come back through two callbacks into the client, which builds a
 * result and posts it to the delegate. page_ holds the page from requestAction until
 * dismissLoginPage and so also marks whether one is open.
 */
#include "platform/sdk/CarrierLoginClient.h"

#include <utility>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace plat::sdk {

namespace {

// The library's own login page: logo, masked number, login button, agreement.
class CarrierLoginPage : public ViewController {
 public:
  static constexpr double kButtonWidth = 280, kButtonHeight = 46;

  CarrierLoginPage(const CarrierLoginPageModel& model, std::string maskedNumber, std::function<void()> onLogin,
                   std::function<void()> onClose)
      : model_(model), masked_(std::move(maskedNumber)), onLogin_(std::move(onLogin)), onClose_(std::move(onClose)) {}

  void viewDidLoad() override {
    View* v = view();
    v->setBackgroundColor(Color::white());
    const double w = v->bounds().width(), h = v->bounds().height();
    close_ = View::make<Button>(Rect(8, 24, 44, 44));
    close_->setTitle("×");
    close_->setFont(30);
    close_->setTitleColor(Color::rgb(0x333333));
    close_->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
      if (onClose_) onClose_();
    });
    v->addSubview(close_);
    if (model_.logoImage) {
      auto logoView = View::make<ImageView>(model_.logoImage);
      logoView->setFrame(Rect((w - 80) / 2, h * 0.14, 80, 80));
      logoView->setCornerRadius(12);
      v->addSubview(logoView);
    }
    // Placed from the logo's top whether or not there is a logo: 80 for the image and a gap of 20.
    auto number = View::make<Label>(Rect(0, h * 0.14 + 100, w, 36));
    number->setText(masked_);
    number->setFont(26, true);
    number->setTextAlignment(TextAlignment::Center);
    number->setTextColor(Color::rgb(0x222222));
    v->addSubview(number);
    login_ = View::make<Button>(Rect((w - kButtonWidth) / 2, h * 0.5, kButtonWidth, kButtonHeight));
    login_->setTitle(SimulatedCarrierLoginClient::kLoginTitle);
    login_->setFont(17, true);
    login_->setTitleColor(Color::white());
    login_->setBackgroundColor(Color::rgb(0x1E6FF1));
    login_->setCornerRadius(kButtonHeight / 2);
    login_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { login(); });
    v->addSubview(login_);
    // Positioned from the login button's frame, so that button has to be laid out first.
    box_ = View::make<Button>(Rect((w - kButtonWidth) / 2, login_->frame().maxY() + 14, 28, 28));
    box_->setFont(18);
    box_->setTitleColor(Color::rgb(0x1E6FF1));
    box_->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
      // Flips the page's own copy of the model; the client's stays as customised, so the next page
      // starts from that setting again.
      model_.agreementChecked = !model_.agreementChecked;
      showBox();
    });
    showBox();
    v->addSubview(box_);
    // The box's 28 and the gap of 4 make up the 32 taken off, so the text ends level with the
    // login button's right edge.
    auto terms = View::make<Label>(Rect(box_->frame().maxX() + 4, box_->frame().y(), kButtonWidth - 32, 28));
    terms->setText("登录即同意《认证服务条款》");
    terms->setFont(12);
    terms->setTextColor(Color::rgb(0x666666));
    v->addSubview(terms);
  }

  // Login needs the agreement ticked, as the library's page asks.
  void login() {
    if (model_.agreementChecked && onLogin_) onLogin_();
  }
  void close() {
    if (onClose_) onClose_();
  }

 private:
  void showBox() { box_->setTitle(model_.agreementChecked ? "☑" : "☐"); }
  CarrierLoginPageModel model_;
  std::string masked_;
  std::function<void()> onLogin_, onClose_;
  std::shared_ptr<Button> close_, login_, box_;
};

// Keeps the first three and last four characters: "12345678901" becomes "123****8901". Text
// shorter than seven, the empty default included, is returned unchanged.
std::string masked(const std::string& number) {
  if (number.size() < 7) return number;
  return number.substr(0, 3) + "****" + number.substr(number.size() - 4);
}

Value actionResult(int type, const std::string& code, const std::optional<std::string>& token, const char* msg) {
  Value inner = Value::dictionary();
  inner["code"] = code;
  // Without a token the key is left out, not set to an empty text.
  if (token) inner["access_token"] = *token;
  inner["msg"] = msg;
  Value result = Value::dictionary();
  result["action_type"] = type;
  result["result"] = inner;
  return result;
}

}  // namespace

SimulatedCarrierLoginClient::SimulatedCarrierLoginClient() = default;

void SimulatedCarrierLoginClient::setUp(const Value& parameters, CarrierLoginDelegate* delegate) {
  // The secret is not recorded: nothing of the simulation keeps it.
  recorder.record(
      {"setUp", parameters["app_id"].isString() ? parameters["app_id"].asString() : "",
       parameters["app_secret"].isString() && !parameters["app_secret"].asString().empty() ? "secret" : "no secret"});
  delegate_ = delegate;
  const bool named = parameters["app_id"].isString() && !parameters["app_id"].asString().empty();
  Value response = Value::dictionary();
  response["code"] = named ? "00000" : kFailureCode;
  response["msg"] = named ? "初始化成功" : "appId为空";
  if (delegate_) {
    // The task holds a plain pointer, so the delegate must still exist when the main queue gets to
    // it.
    CarrierLoginDelegate* d = delegate_;
    plat::dispatchMain([d, response] { d->oxActionInitSdkResponse(response); });
  }
}

Value SimulatedCarrierLoginClient::networkInfo() {
  Value info = Value::dictionary();
  info["networkType"] = networkType;
  info["carrier"] = networkType == carriernetwork::None || networkType == carriernetwork::WifiOnly ? "" : "46000";
  return info;
}

void SimulatedCarrierLoginClient::customizeLoginPage(const CarrierLoginPageModel& model) {
  recorder.record(
      {"customizeLoginPage", model.logoImage ? "logo" : "no logo", model.agreementChecked ? "checked" : "unchecked"});
  // An open page has its own copy, so this affects the next page requested.
  model_ = model;
}

void SimulatedCarrierLoginClient::requestAction(int actionType, ViewController* currentVc) {
  recorder.record({"requestAction", std::to_string(actionType)});
  // While a page is held, a further request is recorded but opens nothing.
  if (actionType != 3 || !currentVc || page_) return;
  // Follows the chain of presented controllers to its end, so the page goes over whatever
  // currentVc already presents.
  ViewController* presenter = currentVc;
  while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
  // A login result does not by itself close the page, except for the "cancel" answer; otherwise it
  // stays until dismissLoginPage or the close button.
  page_ = std::make_shared<CarrierLoginPage>(
      model_, masked(phoneNumber), [this] { deliverActionResult(loginResult()); },
      [this] {
        // The library closes its own page and reports that the user left.
        dismissLoginPage(true, {});
        deliverActionResult(actionResult(3, kCancelCode, std::nullopt, "用户取消登录"));
      });
  page_->setModalPresentationStyle(PresentationStyle::FullScreen);
  presenter->presentViewController(page_, true);
}

Value SimulatedCarrierLoginClient::loginResult() {
  // A scripted result comes before the build setting and is cleared as it is taken.
  if (nextLoginResult) return *std::exchange(nextLoginResult, std::nullopt);
  const std::string answer = BuildSettings::get("simulated_platform_answer");
  if (answer == "cancel") {
    dismissLoginPage(true, {});
    return actionResult(3, kCancelCode, std::nullopt, "用户取消登录");
  }
  if (answer == "error") return actionResult(3, kFailureCode, std::nullopt, "取号失败");
  // The counter makes successive tokens differ; the first is "STsid000001simulated".
  lastToken = "STsid00000" + std::to_string(++tokens_) + "simulated";
  return actionResult(3, "00000", lastToken, "成功");
}

void SimulatedCarrierLoginClient::dismissLoginPage(bool animated, std::function<void()> completion) {
  recorder.record({"dismissLoginPage"});
  // Empties page_ before the dismissal starts, so a new page can be requested during the animation
  // and a repeated call takes the branch for no page.
  std::shared_ptr<ViewController> page = std::move(page_);
  if (!page || !page->presentingViewController()) {
    // With nothing to dismiss the completion still runs, posted to the main queue.
    if (completion) plat::dispatchMain(std::move(completion));
    return;
  }
  // Capturing page keeps it alive for as long as the dismissal holds this callback, since page_ no
  // longer does.
  page->dismissViewController(animated, [page, completion] {
    if (completion) completion();
  });
}

bool SimulatedCarrierLoginClient::tapLogin() {
  // The cast relies on requestAction storing nothing but a CarrierLoginPage in page_.
  auto* page = static_cast<CarrierLoginPage*>(page_.get());
  if (!page) return false;
  // The page ignores this while the agreement is unticked, yet the method returns true: that tells
  // only that a page was there.
  page->login();
  return true;
}

bool SimulatedCarrierLoginClient::tapClose() {
  auto* page = static_cast<CarrierLoginPage*>(page_.get());
  if (!page) return false;
  page->close();
  return true;
}

ViewController* SimulatedCarrierLoginClient::loginPage() const { return page_.get(); }

// Without a delegate the result is dropped. The delegate is picked now, so a later setUp does not
// redirect a result already posted.
void SimulatedCarrierLoginClient::deliverActionResult(const Value& result) {
  // Results are delivered on the main queue after the tap that caused them.
  if (CarrierLoginDelegate* d = delegate_) plat::dispatchMain([d, result] { d->onActionResult(result); });
}

}  // namespace plat::sdk
