// The rows of the logins, of the mini-program launch and of the link shares.
#include "accounts/WXLoginAndShare.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

void BridgeActions::registerAccountRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long
  FeatureOffAlertPresenter* alerts = &c->alertPresenter();

  d.registerAction("login", [c, alerts](const BridgeRequest& r) {
    LoginMsg msg;
    // An absent platform, one of an unusable type and an empty text all become "" here, so the
    // single test below catches them.
    msg.platform = text(r.message, "platform").value_or("");
    if (msg.platform.empty()) {
      FeatureOffAlert a;
      a.form = AlertForm::Standalone;
      a.message = "无法登陆，缺少登陆平台参数";
      // The user sees the alert, but the page's callback is not called: the row ends before any
      // login starts.
      alerts->show(a);
      return;
    }
    msg.forwardurl = text(r.message, "forwardurl").value_or("");
    msg.callbackMethod = r.callbackMethod();
    c->jsLoginMsg(msg, r.frame);
  });

  d.registerAction("OpenMiniProgram", [c](const BridgeRequest& r) {
    // Held weakly, unlike the raw pointer above: the finish handler is kept by a shared object and
    // may run after the container has gone.
    std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(c->shared_from_this());
    const std::string callback = r.callbackMethod();
    WXLoginAndShare& wx = WXLoginAndShare::loginAndShare();
    // Set before the launch, so that a result reported at once already finds its handler. The page
    // receives "1" or "0" as text.
    wx.setOpenMiniProgramFinishi([weak, callback](bool success, const std::optional<std::string>&) {
      if (auto container = weak.lock()) answer(*container, callback, success ? "1" : "0");
    });
    wx.openMiniProgramWithName(text(r.message, "name").value_or(""), text(r.message, "path").value_or(""),
                               static_cast<int>(integer(r.message, "type")));
  });

  // The link shares: the record holds the page's five keys as they came.
  auto shareMsgOf = [](const BridgeRequest& r) {
    ShareMsg msg;
    // No defaults are filled in here, unlike for the login: a key the page left out stays distinct
    // from an empty one.
    msg.title = text(r.message, "title");
    msg.imageurl = text(r.message, "imageurl");
    msg.content = text(r.message, "content");
    msg.targetUrl = text(r.message, "targetUrl");
    msg.callbackMethod = r.callbackMethod();
    return msg;
  };
  // The builder is captured by copy, because this function has returned by the time a row runs.
  d.registerAction("share", [c, shareMsgOf](const BridgeRequest& r) { c->jsShareMsg(shareMsgOf(r)); });
  // The same record as "share", plus the platform the page named, or "" when it named none.
  d.registerAction("ShareImgWithTxt", [c, shareMsgOf](const BridgeRequest& r) {
    c->jsShareMsg(shareMsgOf(r), text(r.message, "platform").value_or(""));
  });
}
