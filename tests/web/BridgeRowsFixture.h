// A container on the headless web view with every bridge action registered and
// a page loaded: a test posts the page's messages and reads the texts the page
// function "cb" received.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/Window.h"
#include "tests/web/PWKWebViewFixture.h"
#include "web/BridgeActions.h"

class BridgeRowsTest : public PWKWebViewTest {
 protected:
  // Configures the switches, makes the container and loads a page in it.
  void start(const plat::Value& settings) {
    BridgeActions::install();
    configure(settings);
    container = makeContainer();
    headless(container->myWebView()).loadHTMLString("<p>", "https://site.example/page");
    loop_->runUntilIdle();
    scriptsBefore = headless(container->myWebView()).evaluatedScripts().size();
  }
  void TearDown() override {
    container.reset();
    PWKWebViewTest::TearDown();
  }
  void post(const char* name, std::initializer_list<std::pair<const char*, plat::Value>> params = {},
            const char* callback = "cb") {
    plat::Value m = plat::Value::dictionary();
    m["methodName"] = name;
    if (callback) m["callbackMethod"] = callback;  // none: no "callbackMethod"
    for (const auto& [k, v] : params) m[k] = v;
    headless(container->myWebView()).postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), m, pageOrigin);
    loop_->drain(5);
  }
  // The texts the page function received since the last call.
  std::vector<std::string> answers() {
    std::vector<std::string> out;
    const auto& scripts = headless(container->myWebView()).evaluatedScripts();
    for (; scriptsBefore < scripts.size(); ++scriptsBefore) {
      const std::string& s = scripts[scriptsBefore];
      const std::size_t open = s.find("cb(") + 3, close = s.find(")}else");
      auto v = plat::Value::fromJson("[" + s.substr(open, close - open) + "]");
      out.push_back(v ? v->at(0).asString() : "<unparsed " + s + ">");
    }
    return out;
  }

  // (function, text) of every answer since the last call, whatever the function.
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

  std::shared_ptr<PWKWebView> container;
  std::size_t scriptsBefore = 0;
  std::string pageOrigin = "https://site.example";  // where the page's messages come from
};

// The same container shown in a key window (so presented alerts have a root
// controller).
class ShownContainerTest : public BridgeRowsTest {
 protected:
  void TearDown() override {
    container.reset();
    if (window) window->setRootViewController(nullptr);
    window.reset();
    BridgeRowsTest::TearDown();
  }
  // Registers the bridge actions, makes the container in a window and loads a page.
  void open(const std::string& address = "https://site.example/page") {
    BridgeActions::install();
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
};
