// Sign-in and payment rows through a real container on the headless web view,
// shown in a window, with fresh simulated outside clients and https servers of
// the test authority (which the client trusts through `extra_ca_file`): the
// page's own site (127.0.0.1, the page's host), the number query and the maker's
// auth server.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/OXLogin.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Screen.h"
#include "services/IAPManager.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestAuthority.h"
#include "tests/web/BridgeRowsFixture.h"

class AccountRowsTest : public ShownContainerTest {
 protected:
  using Value = plat::Value;
  static constexpr const char* kPageOrigin = "https://127.0.0.1";

  void SetUp() override {
    ShownContainerTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    plat::sdk::installClients(plat::sdk::SdkClients::simulated());
    IAPManager::resetShared();
    BridgeActions::install();
    for (testsupport::LocalHttpServer* server : {&site, &number, &auth}) {
      server->server().Post(".*", [this, server](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m_);
        auto& paths = replies_[server];
        if (auto it = paths.find(req.path); it != paths.end())
          res.set_content(it->second, "application/json");
        else
          res.status = 404;
      });
      server->start();
    }
    plat::BuildSettings::override("extra_ca_file", testsupport::TestAuthority::shared().caFile());
    plat::BuildSettings::override("number_query_base_url", number.url(""));
    plat::BuildSettings::override("maker_auth_base_url", auth.url(""));
    plat::BuildSettings::override("receipt_check_sandbox_url", site.url("/sandbox/verifyReceipt"));
    plat::BuildSettings::override("receipt_check_production_url", site.url("/production/verifyReceipt"));
  }
  void TearDown() override {
    // Transitions still running hold their controllers in the main loop's timers,
    // which outlive the test: let them end, and take down what is presented.
    if (root && root->presentedViewController()) root->dismissViewController(false);
    if (loop_) loop_->advance(2);
    ShownContainerTest::TearDown();
    IAPManager::resetShared();
    plat::sdk::installClients(plat::sdk::SdkClients::simulated());
  }
  // The configuration and a container in the key window showing a page of the site.
  void show(const Value& settings) {
    configure(settings);
    pageOrigin = kPageOrigin;
    open(pageOrigin + "/page");
  }
  // Runs the main loop (real HTTP included) until `done`, at most 20 s.
  bool waitFor(const std::function<bool()>& done) { return loop_->runUntil(done, 20); }
  // The texts that the page function "cb" received since the last call.
  std::vector<std::string> answers() {
    loop_->drain(2);
    std::vector<std::string> texts;
    const auto& scripts = headless(container->myWebView()).evaluatedScripts();
    for (; scriptsBefore < scripts.size(); ++scriptsBefore) {
      const std::string& script = scripts[scriptsBefore];
      const std::size_t from = script.rfind("cb(");
      const std::size_t to = script.rfind(")}");
      if (from == std::string::npos || to == std::string::npos || to < from) continue;
      std::optional<Value> arg = Value::fromJson("[" + script.substr(from + 3, to - from - 3) + "]");
      texts.push_back(arg ? arg->at(0).asString() : "<unparsed " + script + ">");
    }
    return texts;
  }
  std::vector<std::string> alertTexts() const {
    std::vector<std::string> out;
    for (const auto& a : alerts.presented()) out.push_back(a.title + "/" + a.message);
    return out;
  }
  static plat::sdk::SimulatedCarrierLoginClient& carrier() {
    return static_cast<plat::sdk::SimulatedCarrierLoginClient&>(*plat::sdk::clients().carrierLogin);
  }
  static plat::sdk::SimulatedAppleIdClient& appleId() {
    return static_cast<plat::sdk::SimulatedAppleIdClient&>(*plat::sdk::clients().appleId);
  }
  static plat::sdk::SimulatedStoreClient& store() {
    return static_cast<plat::sdk::SimulatedStoreClient&>(*plat::sdk::clients().store);
  }
  // What a server answers at a path (JSON); a path without an answer gets 404.
  void answer(testsupport::LocalHttpServer& server, const std::string& path, std::string json) {
    std::lock_guard lock(m_);
    replies_[&server][path] = std::move(json);
  }
  std::vector<testsupport::RecordedRequest> requestsTo(const testsupport::LocalHttpServer& server,
                                                       const std::string& path) const {
    std::vector<testsupport::RecordedRequest> out;
    for (const auto& r : server.requests())
      if (r.path == path) out.push_back(r);
    return out;
  }

  // Before the servers, whose handlers read them until the servers stop.
  std::mutex m_;
  std::map<const testsupport::LocalHttpServer*, std::map<std::string, std::string>> replies_;
  testsupport::LocalHttpServer site{testsupport::LocalHttpServer::Https{}};
  testsupport::LocalHttpServer number{testsupport::LocalHttpServer::Https{}};
  testsupport::LocalHttpServer auth{testsupport::LocalHttpServer::Https{}};
  plat::headless::AlertRecorder alerts;
};
