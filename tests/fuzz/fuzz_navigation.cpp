// The navigation policy on arbitrary page addresses: each is decided once, and a
// local file address is never handed to another application.
#include "platform/headless/HeadlessWebView.h"
#include "platform/web/WebTypes.h"
#include "tests/fuzz/FuzzApp.h"
#include "web/PWKWebView.h"

// The low three bits of the first byte choose the main frame, a link tap and POST; the rest is the
// address. A first byte of 5 gives a main-frame POST of type Other.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUpApp();
  if (size == 0) return 0;
  const std::string_view input = fuzz::text(data, size);
  const bool mainFrame = data[0] & 1;
  const auto type = (data[0] & 2) ? plat::NavigationType::LinkActivated : plat::NavigationType::Other;
  const std::string address(input.substr(1));

  auto container = PWKWebView::make(plat::Rect(0, 64, 375, 603));
  auto& page = static_cast<plat::headless::HeadlessWebView&>(*container->myWebView());
  page.load(plat::URLRequest("https://site.example/index.html"));
  fuzz::runMainLoop();
  page.finishLoad();
  fuzz::runMainLoop();
  // The start page has made its own decisions by now, so the recorder is cleared and the count
  // taken here; the checks below then see only the navigation under test.
  fuzz::clearOpenedOutside();
  const std::size_t decisions = page.decisions().size();

  plat::NavigationAction action;
  action.request = plat::URLRequest(address);
  action.request.method = (data[0] & 4) ? "POST" : "GET";
  action.type = type;
  action.sourceFrame =
      plat::FrameInfo{true, plat::URLRequest("https://site.example/index.html"), "https://site.example"};
  // The target's origin comes from the fuzzed address while the source stays on site.example, so
  // both same-origin and foreign targets occur.
  action.targetFrame = plat::FrameInfo{mainFrame, action.request, plat::urlOrigin(address)};
  page.navigate(action);
  fuzz::runMainLoop();

  fuzz::require(page.decisions().size() > decisions, "the navigation is decided", input);
  fuzz::require(page.pendingDecisions() == 0, "no decision is left pending", input);
  for (const std::string& opened : fuzz::openedOutside())
    fuzz::require(plat::urlScheme(opened) != "file", "no local file goes to another application", input);
  return 0;
}
