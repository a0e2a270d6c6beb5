// The rows of the picture, screenshot, media, multi-image and system shares.
#include "accounts/WXShareImages.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

namespace {

// An address list as the page gave it; an entry that is no text counts as an
// address that cannot be read.
std::vector<std::string> addressesOf(const plat::Value& list) {
  std::vector<std::string> out;
  if (!list.isArray()) return out;
  for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).isString() ? list.at(i).asString() : "");
  return out;
}

// The host view controller: the container's delegate when it is one.
plat::ViewController* hostController(PWKWebView& c) {
  if (auto* host = dynamic_cast<plat::ViewController*>(c.delegate().get())) return host;
  return c.viewController();
}

}  // namespace

void BridgeActions::registerShareRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long

  // The picture shares' records hold the picture's address and the page function only.
  auto pictureMsg = [](const BridgeRequest& r, bool withImage) {
    ShareMsg msg;
    if (withImage) msg.imageurl = text(r.message, "imageurl");
    msg.callbackMethod = r.callbackMethod();
    return msg;
  };
  d.registerAction("shareImage", [c, pictureMsg](const BridgeRequest& r) { c->jsShareImage(pictureMsg(r, true)); });
  d.registerAction("ShareImgByPlatfrom", [c, pictureMsg](const BridgeRequest& r) {
    c->jsShareImage(pictureMsg(r, true), text(r.message, "platform").value_or(""));
  });
  d.registerAction("shareCutImage",
                   [c, pictureMsg](const BridgeRequest& r) { c->jsShareCutImage(pictureMsg(r, false)); });
  d.registerAction("ShareCImgByPlatform", [c, pictureMsg](const BridgeRequest& r) {
    c->jsShareCutImage(pictureMsg(r, false), text(r.message, "platform").value_or(""));
  });

  d.registerAction("ShareVideo", [c](const BridgeRequest& r) { c->jsShareVideo(r.message); });
  d.registerAction("ShareMusic", [c](const BridgeRequest& r) { c->jsShareMusic(r.message); });
  d.registerAction("shareApplet", [c](const BridgeRequest& r) { c->jsShareMiniProgram(r.message); });

  d.registerAction("ShareMultiImage", [c](const BridgeRequest& r) {
    WXShareImages::shareImagesToWXSceneTimeline(hostController(*c), addressesOf(r.message["data"]),
                                                text(r.message, "descript").value_or(""));
  });
  d.registerAction("systemShareImgs", [c](const BridgeRequest& r) {
    WXShareImages::shareImagesToSystem(hostController(*c), addressesOf(r.message["images"]));
  });
  d.registerAction("systemShareTxt", [c](const BridgeRequest& r) { c->jsSystemShareTxtMsg(r.message); });
  d.registerAction("systemShareImg", [c](const BridgeRequest& r) { c->jsSystemShareImg(r.message); });
  d.registerAction("systemShare", [c](const BridgeRequest& r) { c->systemShare(r.message); });
}
