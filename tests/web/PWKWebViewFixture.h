// A web container on the headless backend with a real encrypted configuration,
// the bundle's page scripts, and a host that records what the container told it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessWebView.h"
#include "platform/headless/InputSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/base/ConfigFixture.h"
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
    PWKWebView::resetDelegates();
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
  // A new container in a new visible key window (in its root controller's
  // view, so presented alerts have a root), showing "https://site.example/page".
  std::shared_ptr<PWKWebView> openInWindow(plat::WindowPtr& window, std::shared_ptr<plat::ViewController>& root) {
    window = plat::Window::make();
    window->makeKeyAndVisible();
    root = plat::ViewController::make();
    window->setRootViewController(root);
    auto c = makeContainer();
    root->view()->addSubview(c);
    headless(c->myWebView()).loadHTMLString("<p>", "https://site.example/page");
    loop_->runUntilIdle();
    return c;
  }
  static plat::headless::HeadlessWebView& headless(const std::shared_ptr<plat::WebView>& w) {
    return static_cast<plat::headless::HeadlessWebView&>(*w);
  }
  // A new container in the root view of a new key window, showing a page with
  // that address (presented alerts then have a root controller).
  struct Shown {
    plat::WindowPtr window;
    std::shared_ptr<plat::ViewController> root;
    std::shared_ptr<PWKWebView> container;
  };
  Shown showInWindow(const std::string& pageUrl) {
    Shown shown{plat::Window::make(), plat::ViewController::make(), makeContainer()};
    shown.window->makeKeyAndVisible();
    shown.window->setRootViewController(shown.root);
    shown.root->view()->addSubview(shown.container);
    headless(shown.container->myWebView()).loadHTMLString("<p>", pageUrl);
    loop_->runUntilIdle();
    return shown;
  }
  // Lets the running slide animations end.
  void settle() { loop_->advance(PWKWebView::kWindowSlideDuration + 0.01); }

  std::shared_ptr<plat::headless::HeadlessWebBackend> backend;
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

// The same with the container in a shown window whose root presents the
// alerts, and pointer input.
class ShownPWKWebViewTest : public PWKWebViewTest {
 protected:
  void SetUp() override {
    PWKWebViewTest::SetUp();
    input = std::make_unique<plat::headless::InputSimulator>(*loop_);
  }
  void TearDown() override {
    if (window) window->setHidden(true);
    window.reset();
    PWKWebViewTest::TearDown();
  }
  std::shared_ptr<PWKWebView> shown(const plat::Value& settings) {
    configure(settings);
    window = plat::Window::make();
    root = plat::ViewController::make<plat::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto c = makeContainer();
    root->view()->addSubview(c);
    return c;
  }
  std::unique_ptr<plat::headless::InputSimulator> input;
  plat::WindowPtr window;
  plat::ViewControllerPtr root;
};
