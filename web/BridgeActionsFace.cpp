// The face rows: each presents the face capture screen from the key window's
// root controller; the captured face goes to the face cloud through the
// container (register, search the whole group, or check one account), which
// answers the page function of the message. The liveness row presents the
// liveness check with the shared settings and answers its code and message.
#include <algorithm>
#include <cctype>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "services/DetectionViewController.h"
#include "services/LivenessViewController.h"
#include "services/LivingConfigModel.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

namespace {

enum class FaceFlow { Register, DetectLogin, AccountVerify };

bool hasAccount(const plat::Value& message) {
  std::string account = BridgeActions::text(message, "account").value_or("");
  account.erase(std::remove_if(account.begin(), account.end(), [](unsigned char ch) { return std::isspace(ch) != 0; }),
                account.end());
  return !account.empty();
}

plat::ViewController* keyRoot() {
  plat::Window* key = plat::Window::keyWindow();
  return key ? key->rootViewController() : nullptr;
}

void presentCapture(PWKWebView& container, FaceFlow flow, const plat::Value& message) {
  plat::ViewController* root = keyRoot();
  if (!root) return;
  auto screen = DetectionViewController::make();
  std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(container.shared_from_this());
  screen->completion = [weak, flow, message](const plat::Value& result, const plat::ImagePtr& image) {
    auto c = weak.lock();
    const plat::Value& best = result["bestImage"];
    if (!c || !best.isArray() || best.size() == 0) return;
    const std::string face = best.at(best.size() - 1).asString();
    switch (flow) {
      case FaceFlow::Register:
        c->gotoRegister(face, image, message);
        break;
      case FaceFlow::DetectLogin: {
        const plat::Value& crop = result["cropImage"];
        plat::ImagePtr cropped;
        if (crop.isData()) {
          const plat::Bytes& bytes = crop.asData();
          cropped = plat::Image::fromData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        c->identify(face, cropped ? cropped : image, message);
        break;
      }
      case FaceFlow::AccountVerify:
        c->gotosearchFace(face, message);
        break;
    }
  };
  root->presentViewController(screen, true);
}

void presentLiveness(PWKWebView& container, const std::string& callback) {
  plat::ViewController* root = keyRoot();
  if (!root) return;
  auto screen = LivenessViewController::make();
  const LivingConfigModel& settings = LivingConfigModel::sharedInstance();
  screen->livenesswithList(settings.liveActionArray, settings.isByOrder, settings.numOfLiveness);
  auto nav = std::make_shared<plat::NavigationController>(screen);
  nav->setNavigationBarHidden(true, false);
  root->presentViewController(nav, true);
  auto answer = BridgeActions::answerLater(container, callback);
  screen->setMysecondblock(
      [answer](const std::string& code, const std::string& message) { answer(code + "," + message); });
}

}  // namespace

void BridgeActions::registerFaceRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long
  d.registerAction("FaceRegister", [c](const BridgeRequest& r) {
    if (hasAccount(r.message)) presentCapture(*c, FaceFlow::Register, r.message);
  });
  d.registerAction("FaceDetectLogin",
                   [c](const BridgeRequest& r) { presentCapture(*c, FaceFlow::DetectLogin, r.message); });
  d.registerAction("FaceAccountVerify", [c](const BridgeRequest& r) {
    if (hasAccount(r.message)) presentCapture(*c, FaceFlow::AccountVerify, r.message);
  });
  d.registerAction("FaceLiveness", [c](const BridgeRequest& r) { presentLiveness(*c, r.callbackMethod()); });
}
