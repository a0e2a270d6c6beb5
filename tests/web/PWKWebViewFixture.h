// A web container on the headless backend with a real encrypted configuration,
// the bundle's page scripts, and a host that records what the container told it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/Window.h"
#include "tests/shell/ConfigFixture.h"
#include "web/PWKWebView.h"

// A host that implements only what a test asks of it.
struct RecordingHost : PWKWebViewDelegate, PWKJSDelegate {
  std::vector<std::string> events;
  std::optional<std::string> title;  // what webViewTitle answers
  bool answersTitle = true;
  std::optional<bool> shouldStart;  // none: the host lacks the decision
  std::vector<std::optional<std::string>> restoredTitles;

  bool respondsToShouldStartLoad() const override { return shouldStart.has_value(); }
  bool webViewShouldStartLoadWithRequest(PWKWebView&, const plat::URLRequest& r) override {
    events.push_back("shouldStart " + r.url);
    return *shouldStart;
  }
  void webViewDidStartLoad(PWKWebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(PWKWebView&) override { events.push_back("finish"); }
  void webViewDidFailLoad(PWKWebView&, const plat::WebError& e) override {
    events.push_back("fail " + std::to_string(e.code));
  }
  void webViewLoading(PWKWebView&) override { events.push_back("loading"); }
  std::optional<std::string> webViewTitle() override {
    return answersTitle ? title : PWKWebViewDelegate::webViewTitle();
  }
  void setVCTitle(const std::optional<std::string>& t) override { restoredTitles.push_back(t); }
};

class PWKWebViewTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    backend = plat::headless::HeadlessWebBackend::install();
    for (const char* script : {"plz.js", "video_play_messenger.js", "add_js_css.js"})
      std::filesystem::copy_file(testsupport::sourceDir() + "/resources/" + script, bundle_ + "/" + script);
    configure(plat::Value::dictionary());
  }
  void TearDown() override {
    PWKWebView::hooks() = {};
    ConfigTest::TearDown();
  }
  void configure(const plat::Value& settings) {
    writeSetting(settings);
    newRun();
  }
  std::shared_ptr<PWKWebView> makeContainer() {
    auto c = PWKWebView::make(plat::Rect(0, 64, 375, 603));
    c->setDelegate(host);
    c->setJsDelegate(host);
    return c;
  }
  static plat::headless::HeadlessWebView& headless(const std::shared_ptr<plat::WebView>& w) {
    return static_cast<plat::headless::HeadlessWebView&>(*w);
  }
  // Lets the running slide animations end.
  void settle() { loop_->advance(PWKWebView::kWindowSlideDuration + 0.01); }

  std::shared_ptr<plat::headless::HeadlessWebBackend> backend;
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

// A container shown in a key window (so presented alerts have a root
// controller) with a page loaded; the page posts bridge messages and the test
// reads the answers its functions received.
class ShownContainerTest : public PWKWebViewTest {
 protected:
  void TearDown() override {
    container.reset();
    if (window) window->setRootViewController(nullptr);
    window.reset();
    PWKWebViewTest::TearDown();
  }
  void open(const std::string& address = "https://site.example/page") {
    container.reset();
    window = plat::Window::make();
    window->makeKeyAndVisible();
    root = plat::ViewController::make();
    window->setRootViewController(root);
    container = makeContainer();
    root->view()->addSubview(container);
    headless(container->myWebView()).loadHTMLString("<p>", address);
    loop_->runUntilIdle();
    scriptsBefore = headless(container->myWebView()).evaluatedScripts().size();
  }
  // Posts `name` with `params` and `callback` (none: no "callbackMethod").
  void post(const char* name, std::initializer_list<std::pair<const char*, plat::Value>> params = {},
            const char* callback = "cb") {
    plat::Value m = plat::Value::dictionary();
    m["methodName"] = name;
    if (callback) m["callbackMethod"] = callback;
    for (const auto& [k, v] : params) m[k] = v;
    headless(container->myWebView())
        .postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), m, "https://site.example");
    loop_->drain(5);
  }
  // (function, text) of every answer since the last call.
  std::vector<std::pair<std::string, std::string>> answerPairs() {
    std::vector<std::pair<std::string, std::string>> out;
    const auto& scripts = headless(container->myWebView()).evaluatedScripts();
    for (; scriptsBefore < scripts.size(); ++scriptsBefore) {
      const std::string& s = scripts[scriptsBefore];
      const std::size_t name = s.find("else{") + 5, open = s.find('(', name), close = s.rfind(")}");
      if (name < 5 || open == std::string::npos || close == std::string::npos) continue;
      auto v = plat::Value::fromJson("[" + s.substr(open + 1, close - open - 1) + "]");
      out.emplace_back(s.substr(name, open - name), v ? v->at(0).asString() : "<unparsed>");
    }
    return out;
  }
  // Runs the main queue until `done` or `seconds` of real time (work of real
  // threads: engines, pipelines).
  bool waitFor(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      loop_->runUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  plat::WindowPtr window;
  std::shared_ptr<plat::ViewController> root;
  std::shared_ptr<PWKWebView> container;
  std::size_t scriptsBefore = 0;
};
