// The bridge actions of the app's frames, the web container and the shell: each
// registers on a container's dispatch under its method name. The dispatch has
// already tested the row's switch; an action reads its parameters from the
// message, does its work and answers through the result path.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "web/BridgeDispatch.h"
#include "web/PWKWebViewFeatures.h"

class PWKWebView;
class PWKJSDelegate;

// What the bridge gives every container: its rows, and the camera permission,
// album and one-click login client that the container's own work uses.
class BridgeActions : public PWKWebViewBridge {
 public:
  // Hands the bridge down to every container (PWKWebView::setBridge).
  static void install();
  static void registerAll(PWKWebView& container, BridgeDispatch& dispatch);

  // registerAll; the camera's authorisation status; the album write off the
  // main queue; the accounts' one-click login client.
  void registerBridgeActions(PWKWebView& container, BridgeDispatch& dispatch) override;
  bool cameraAuthorized() override;
  void saveImageToPhotosAlbum(const plat::ImagePtr& image) override;
  void setUpOneClickLogin(const std::string& appId, const std::string& appSecret) override;

  // By role.
  static void registerFrameRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerContainerRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerShellRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerDeviceRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerServiceRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerDownloadRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerScanRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerMotionLocationRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerSignInRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerPaymentRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerMediaRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerPhotoRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerAccountRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerShareRows(PWKWebView& container, BridgeDispatch& dispatch);
  static void registerFaceRows(PWKWebView& container, BridgeDispatch& dispatch);

  // Message values, read by the bridge's rules.
  static bool flag(const plat::Value& message, std::string_view key);
  static std::int64_t integer(const plat::Value& message, std::string_view key);
  static double real(const plat::Value& message, std::string_view key);
  // A text or number as text; anything else (absent included) as no text.
  static std::optional<std::string> text(const plat::Value& message, std::string_view key);

  // Sends `answer` to the message's callback in the container's top web view.
  static void answer(PWKWebView& container, const BridgeRequest& request, std::optional<std::string> answer);
  static void answer(PWKWebView& container, const std::string& callback, std::optional<std::string> answer);
  // An answer for later: sends its text to `callback` while the container lives
  // (it keeps the container weakly).
  static std::function<void(const std::string&)> answerLater(PWKWebView& container, const std::string& callback);

  // The host, when the container's delegate is one that takes bridge commands
  // (the presence tests are made on the delegate; the calls go to jsDelegate).
  static bool delegateTakesCommands(PWKWebView& container);
};
