// A container on the headless web view with every bridge action registered and
// a page loaded: a test posts the page's messages and reads the texts the page
// function "cb" received.
#pragma once

#include <string>
#include <vector>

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
    m["callbackMethod"] = callback;
    for (const auto& [k, v] : params) m[k] = v;
    headless(container->myWebView()).postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), m,
                                                       "https://site.example");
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

  std::shared_ptr<PWKWebView> container;
  std::size_t scriptsBefore = 0;
};
