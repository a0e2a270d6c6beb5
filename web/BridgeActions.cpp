/*
 * Connects the web container to the app's bridge actions and holds the helpers those actions
 * share. Installing hands one bridge object to the container class; a container then passes itself
 * and its dispatch in, and each group adds its rows. When a row runs, it reads its parameters
 * through the typed readers and replies through the answer functions, which all end in one call to
 * the page's callback.
 */
#include "web/BridgeActions.h"

#include "accounts/OXLogin.h"
#include "base/ConfigValue.h"
#include "platform/media/CameraCapture.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

void BridgeActions::install() { PWKWebView::setBridge(std::make_shared<BridgeActions>()); }

void BridgeActions::registerBridgeActions(PWKWebView& container, BridgeDispatch& dispatch) {
  registerAll(container, dispatch);
}

bool BridgeActions::cameraAuthorized() {
  // Any status but denied or restricted passes, including one where the user has not been asked
  // yet, so true does not mean that permission was given.
  const plat::CameraAuthorization status = plat::CameraCapture::authorizationStatus();
  return status != plat::CameraAuthorization::Denied && status != plat::CameraAuthorization::Restricted;
}

void BridgeActions::saveImageToPhotosAlbum(const plat::ImagePtr& image) {
  PWKWebView::saveImageToAlbumInBackground(image);
}

void BridgeActions::setUpOneClickLogin(const std::string& appId, const std::string& appSecret) {
  OXLogin::shareOXLogin().setUpClient(appId, appSecret);
}

// A new group has to be called from here, or its actions are never registered.
void BridgeActions::registerAll(PWKWebView& container, BridgeDispatch& dispatch) {
  registerFrameRows(container, dispatch);
  registerContainerRows(container, dispatch);
  registerShellRows(container, dispatch);
  registerDeviceRows(container, dispatch);
  registerServiceRows(container, dispatch);
  registerDownloadRows(container, dispatch);
  registerScanRows(container, dispatch);
  registerMotionLocationRows(container, dispatch);
  registerSignInRows(container, dispatch);
  registerPaymentRows(container, dispatch);
  registerMediaRows(container, dispatch);
  registerPhotoRows(container, dispatch);
  registerAccountRows(container, dispatch);
  registerShareRows(container, dispatch);
  registerFaceRows(container, dispatch);
}

bool BridgeActions::flag(const plat::Value& message, std::string_view key) { return ConfigValue::isOn(message[key]); }

std::int64_t BridgeActions::integer(const plat::Value& message, std::string_view key) {
  return ConfigValue::integer(message[key]);
}

double BridgeActions::real(const plat::Value& message, std::string_view key) { return ConfigValue::real(message[key]); }

std::optional<std::string> BridgeActions::text(const plat::Value& message, std::string_view key) {
  const plat::Value& v = message[key];
  // Null, lists and dictionaries give no text, so a caller can tell a missing value from an empty
  // one and choose its own default.
  if (!v.isString() && !v.isNumber() && !v.isBool()) return std::nullopt;
  return ConfigValue::enumText(v);
}

void BridgeActions::answer(PWKWebView& container, const BridgeRequest& request, std::optional<std::string> text) {
  answer(container, request.callbackMethod(), std::move(text));
}

void BridgeActions::answer(PWKWebView& container, const std::string& callback, std::optional<std::string> text) {
  JSSDKManager::callBackWebView(container.myWebView(), callback, std::move(text));
}

std::function<void(const std::string&)> BridgeActions::answerLater(PWKWebView& container, const std::string& callback) {
  // The container must already be owned by a shared_ptr, so this cannot be called from its
  // constructor. The weak reference keeps a pending answer from prolonging its life.
  std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(container.shared_from_this());
  return [weak, callback](const std::string& text) {
    // The lock holds the container for the length of the call; once it has gone, the answer is
    // dropped silently.
    if (auto c = weak.lock()) answer(*c, callback, text);
  };
}

bool BridgeActions::delegateTakesCommands(PWKWebView& container) {
  // A container without a delegate gives false too, since the cast of a null pointer is null.
  return dynamic_cast<PWKJSDelegate*>(container.delegate().get()) != nullptr;
}
