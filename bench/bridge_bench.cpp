// The bridge on the headless backend: a page message through the web view's
// handler, the dispatch and an action that answers, up to the answer's script
// evaluated in the page; and the one parse of a message's text that the desktop
// backend makes, small and 1 MiB.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/headless/HeadlessRunLoop.h"
#include "platform/headless/HeadlessWebView.h"
#include "web/BridgeDispatch.h"
#include "web/JSSDKManager.h"

namespace {

class NoAlerts : public FeatureOffAlertPresenter {
 public:
  void show(const FeatureOffAlert&) override {}
};

// A web view whose bridge handler feeds a dispatch with one answering action.
struct Bridge {
  std::shared_ptr<plat::headless::HeadlessRunLoop> loop = plat::headless::HeadlessRunLoop::install();
  BridgeState state;
  NoAlerts alerts;
  BridgeDispatch dispatch{state, alerts};
  std::shared_ptr<plat::headless::HeadlessWebView> web;
  Bridge() {
    plat::headless::HeadlessWebBackend::install();
    plat::WebViewConfiguration config;
    config.userContentController->addScriptMessageHandler([this](const plat::ScriptMessage& m) { dispatch.receive(m); },
                                                          std::string(BridgeDispatch::kBridgeHandler));
    web = plat::headless::HeadlessWebView::make({0, 0, 375, 667}, config);
    web->load(plat::URLRequest("https://site.example/"));
    web->finishLoad();
    loop->runUntilIdle();
    dispatch.registerAction("CheckFirstInstall", [this](const BridgeRequest& r) {
      JSSDKManager::callBackWebView(web, r.callbackMethod(), std::string("1"));
    });
  }
};

plat::Value message(std::size_t payload) {
  plat::Value m = plat::Value::dictionary();
  m["methodName"] = "CheckFirstInstall";
  m["callbackMethod"] = "benchAnswer";
  if (payload) m["payload"] = std::string(payload, 'x');
  return m;
}

}  // namespace

static void BM_BridgeRoundTripHeadless(benchmark::State& state) {
  Bridge b;
  const plat::Value m = message(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    b.web->postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), m, "https://site.example");
    b.loop->runUntilIdle();  // the answer is evaluated in the page
  }
}
BENCHMARK(BM_BridgeRoundTripHeadless)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The desktop backend's one parse of a message body.
static void BM_BridgeMessageParse(benchmark::State& state) {
  const std::string text = message(static_cast<std::size_t>(state.range(0))).toJson();
  for (auto _ : state) benchmark::DoNotOptimize(plat::Value::fromJson(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BridgeMessageParse)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
