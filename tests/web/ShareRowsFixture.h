// The fixture of the share rows' tests: a real container on the headless web
// view in a window, with the simulated WeChat, QQ and Weibo apps (they record
// what they were sent and answer through the app's URL hand-off), a local
// server for the shares' pictures, app ids in the URL types and an app icon.
#pragma once

#include <gtest/gtest.h>

#include "accounts/WXLoginAndShare.h"
#include "accounts/YPopView.h"
#include "platform/device/Clipboard.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/Window.h"
#include "shell/Appenter.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/web/PWKWebViewFixture.h"
#include "web/BridgeActions.h"

namespace sharetests {

using plat::Value;
namespace sdk = plat::sdk;

constexpr const char* kPage = "https://site.example/page";

// A small picture as PNG bytes.
inline std::string smallPng(std::uint32_t colour) {
  plat::Image::Frame f;
  f.width = f.height = 8;
  f.pixels.assign(64, colour);
  return plat::Image::fromFrames({f})->pngData();
}
inline plat::Bytes bytesOf(const std::string& s) { return plat::Bytes(s.begin(), s.end()); }

class ShareRowsTest : public PWKWebViewTest {
 protected:
  void SetUp() override {
    PWKWebViewTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    sdk::installClients(sdk::SdkClients::simulated());
    BridgeActions::install();
    server.server().Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(smallPng(0xff00ff00u), "image/png");
    });
    server.start();
    wechat().registerApp("wx1234", "");
    weibo().registerApp("200");
    // The app icon the shares fall back to.
    testsupport::writeText(bundle_ + "/AppIcon60x60@2x.png", smallPng(0xffff0000u));
    writeUrlTypes({{"wxId", "wx1234"}, {"tencentId", "tencent100"}, {"weiboId", "wb200"}});
    Value info = plat::Bundle::main().info();
    info["CFBundleIcons"]["CFBundlePrimaryIcon"]["CFBundleIconFiles"] = Value::Array{"AppIcon29x29", "AppIcon60x60"};
    testsupport::writeText(bundle_ + "/Info.plist", info.toXmlPlist());
    ASSERT_TRUE(plat::Bundle::setMain(bundle_));
    clipboard = std::make_shared<plat::MemoryClipboard>();
    plat::Clipboard::install(clipboard);
    plat::ShareSheet::clearPresented();
    start(Value::Dictionary{{"is_share", "1"}, {"JSControlOpenUrl", "1"}});
  }
  void TearDown() override {
    server.server().stop();
    container.reset();
    if (window) window->setRootViewController(nullptr);
    window.reset();
    app.reset();
    sdk::setAppUrlHandoff({});
    sdk::installClients(sdk::SdkClients::simulated());
    PWKWebViewTest::TearDown();
  }
  void start(const Value& settings) {
    container.reset();
    configure(settings);
    app = std::make_unique<Appenter>(std::make_shared<AppenterPlatform>());  // the URL hand-off
    container = openInWindow(window, root);
    scriptsBefore = web().evaluatedScripts().size();
  }
  plat::headless::HeadlessWebView& web() { return headless(container->myWebView()); }
  sdk::SimulatedWeChatClient& wechat() { return static_cast<sdk::SimulatedWeChatClient&>(*sdk::clients().wechat); }
  sdk::SimulatedQQClient& qq() { return static_cast<sdk::SimulatedQQClient&>(*sdk::clients().qq); }
  sdk::SimulatedWeiboClient& weibo() { return static_cast<sdk::SimulatedWeiboClient&>(*sdk::clients().weibo); }

  void post(const char* name, Value params) {
    params["methodName"] = name;
    if (!params.contains("callbackMethod")) params["callbackMethod"] = "cb";
    web().postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), params, "https://site.example");
  }
  // "function(text)" of every page answer since the last call.
  std::vector<std::string> answers() {
    std::vector<std::string> out;
    const auto& scripts = web().evaluatedScripts();
    for (; scriptsBefore < scripts.size(); ++scriptsBefore) {
      const std::string& s = scripts[scriptsBefore];
      const std::size_t close = s.find(")}else");
      if (close == std::string::npos) continue;  // the charset question
      const std::size_t open = s.rfind('(', close);
      const std::size_t name = s.find("self.iframeOJB.") + 15;
      auto v = Value::fromJson("[" + s.substr(open + 1, close - open - 1) + "]");
      out.push_back(s.substr(name, open - name) + "(" + (v ? v->at(0).asString() : "?") + ")");
    }
    return out;
  }
  // Waits for `n` answers and gives those since the last call.
  std::vector<std::string> waitForAnswers(std::size_t n) {
    std::vector<std::string> seen;
    loop_->runUntil(
        [&] {
          for (std::string& a : answers()) seen.push_back(std::move(a));
          return seen.size() >= n;
        },
        20);
    return seen;
  }
  std::shared_ptr<YPopView> panel() {
    for (const auto& v : window->subviews())
      if (auto p = std::dynamic_pointer_cast<YPopView>(v)) return p;
    return nullptr;
  }
  std::vector<std::string> panelTitles() {
    std::vector<std::string> out;
    if (auto p = panel())
      for (const YItem& i : p->items()) out.push_back(i.title);
    return out;
  }
  // A tap on the panel's button of that title, as its control events run.
  void pick(const std::string& title) {
    auto p = panel();
    ASSERT_TRUE(p);
    for (const auto& b : p->centerView()->visableBtnArray())
      if (b->currentTitle() == title) {
        b->sendActions(plat::ControlEvent::TouchDown);
        b->sendActions(plat::ControlEvent::TouchUpInside);
        return;
      }
    FAIL() << "no button " << title;
  }

  testsupport::LocalHttpServer server;
  std::shared_ptr<plat::MemoryClipboard> clipboard;
  std::unique_ptr<Appenter> app;
  plat::headless::AlertRecorder alerts;
  plat::WindowPtr window;
  std::shared_ptr<plat::ViewController> root;
  std::shared_ptr<PWKWebView> container;
  std::size_t scriptsBefore = 0;
};

}  // namespace sharetests
