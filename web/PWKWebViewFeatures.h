// The features that every web container takes from the parts of the app built
// on it, one interface per part: the page touches (tapped pictures, the long
// press), the bridge, and the handling after each load (the kept style files,
// the script libraries, the version check). Each part implements its interface
// and hands it down once at start-up (PWKWebView::setTouches, setBridge,
// setLoadHandling); until then the "none" implementation below answers, so a
// container on its own (as in the web container's tests) runs without them.
// Tests derive from the "none" implementations to watch a seam.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Image.h"

class PWKWebView;
class BridgeDispatch;
namespace plat {
class UserContentController;
struct ScriptMessage;
class LongPressGestureRecognizer;
}  // namespace plat

// What a touch on a page opens.
class PWKWebViewTouches {
 public:
  virtual ~PWKWebViewTouches() = default;
  // Adds the image-tap script to a new web view's content controller (before
  // the bridge scripts), and handles the messages of that script ("browseImg").
  virtual void registImgBrowse(plat::UserContentController& userContentController) = 0;
  virtual void browseImg(PWKWebView& container, const plat::ScriptMessage& message) = 0;
  // A long press on a page (after the press has lasted a second).
  virtual void handleLongPress(PWKWebView& container, plat::LongPressGestureRecognizer& recognizer) = 0;
};

// No image-tap script, and taps and long presses do nothing.
class PWKWebViewNoTouches : public PWKWebViewTouches {
 public:
  void registImgBrowse(plat::UserContentController&) override {}
  void browseImg(PWKWebView&, const plat::ScriptMessage&) override {}
  void handleLongPress(PWKWebView&, plat::LongPressGestureRecognizer&) override {}
};

// What the bridge gives each container.
class PWKWebViewBridge {
 public:
  virtual ~PWKWebViewBridge() = default;
  // Registers the bridge actions on a new container's dispatch.
  virtual void registerBridgeActions(PWKWebView& container, BridgeDispatch& dispatch) = 0;
  // The camera permission: true when authorised or not yet asked.
  virtual bool cameraAuthorized() = 0;
  // Saves an image to the photo album.
  virtual void saveImageToPhotosAlbum(const plat::ImagePtr& image) = 0;
  // Sets up the carrier one-click login client with its app id and secret.
  virtual void setUpOneClickLogin(const std::string& appId, const std::string& appSecret) = 0;
};

// No actions, the camera taken as authorised, nothing saved, no login client.
class PWKWebViewNoBridge : public PWKWebViewBridge {
 public:
  void registerBridgeActions(PWKWebView&, BridgeDispatch&) override {}
  bool cameraAuthorized() override { return true; }
  void saveImageToPhotosAlbum(const plat::ImagePtr&) override {}
  void setUpOneClickLogin(const std::string&, const std::string&) override {}
};

// What a container runs after each load.
class PWKWebViewLoadHandling {
 public:
  virtual ~PWKWebViewLoadHandling() = default;
  // The remote style sheet and script, and the app's script libraries; none when absent.
  virtual std::optional<std::string> getCSS() = 0;
  virtual std::optional<std::string> getJS() = 0;
  virtual std::optional<std::string> getResourcesStr() = 0;
  // The version and style check after each load.
  virtual void checkVersion(PWKWebView& container) = 0;
};

// No style files, no libraries, no version check.
class PWKWebViewNoLoadHandling : public PWKWebViewLoadHandling {
 public:
  std::optional<std::string> getCSS() override { return std::nullopt; }
  std::optional<std::string> getJS() override { return std::nullopt; }
  std::optional<std::string> getResourcesStr() override { return std::nullopt; }
  void checkVersion(PWKWebView&) override {}
};
