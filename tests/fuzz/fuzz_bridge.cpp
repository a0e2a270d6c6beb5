// A page's bridge message from arbitrary bytes, through the dispatch and the
// actions of a web container into the result path. Every script evaluated for it
// is the one answer form (a plain dotted callback name and one JSON string
// literal), and a frame of a foreign origin gets nothing evaluated at all.
#include <regex>

#include "platform/headless/HeadlessWebView.h"
#include "tests/fuzz/FuzzApp.h"
#include "web/BridgeDispatch.h"
#include "web/PWKWebView.h"

namespace {

using plat::headless::HeadlessWebView;

bool isAnswer(const std::string& script) {
  static const std::regex form(
      R"(if\(self\.iframeOJB!=null\)\{self\.iframeOJB\.([A-Za-z_$][\w$]*(?:\.[A-Za-z_$][\w$]*)*)\(("(?:[^"\\]|\\.)*")\)\}else\{\1\(\2\)\})");
  std::smatch m;
  if (!std::regex_match(script, m, form)) return false;
  auto literal = plat::Value::fromJson("[" + m[2].str() + "]");
  return literal && literal->size() == 1 && literal->at(0).isString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUpApp();
  if (size == 0) return 0;
  const std::string_view input = fuzz::text(data, size);
  // The first byte picks the sender: the top frame, a child of its origin, or a
  // frame of another origin.
  const int sender = data[0] % 3;
  const std::string_view body = input.substr(1);
  plat::Value message = plat::Value::fromJson(body).value_or(plat::Value(std::string(body)));

  auto container = PWKWebView::make(plat::Rect(0, 64, 375, 603));
  auto& page = static_cast<HeadlessWebView&>(*container->myWebView());
  page.load(plat::URLRequest("https://site.example/index.html"));
  fuzz::runMainLoop();
  page.finishLoad();
  fuzz::runMainLoop();
  std::vector<std::shared_ptr<plat::WebView>> before;
  for (const WebWindowEntry& entry : container->webArray()) before.push_back(entry.webView);
  std::vector<std::size_t> counts;
  for (const auto& v : before) counts.push_back(static_cast<HeadlessWebView&>(*v).evaluatedScripts().size());

  const std::string origin = sender == 2 ? "https://ads.example" : "https://site.example";
  page.postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), message, origin, sender == 0);
  fuzz::runMainLoop();

  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto& scripts = static_cast<HeadlessWebView&>(*before[i]).evaluatedScripts();
    for (std::size_t k = counts[i]; k < scripts.size(); ++k) {
      fuzz::require(sender != 2, "nothing is evaluated for a foreign frame", input);
      fuzz::require(isAnswer(scripts[k]), "an evaluated script is one answer: " + scripts[k].substr(0, 200), input);
    }
  }
  return 0;
}
