// A fixture for driving real WebKit web views on the desktop backend: one GTK
// window per test holding the web views' widgets, the GLib main loop as the
// main queue, an in-memory network session, and local HTTP servers.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkWebBackend.h"
#include "platform/gtk/GtkWebView.h"
#include "tests/support/LocalHttpServer.h"

namespace e2e {

// The site of a web view test: the local server, one request per connection.
struct LocalServer : testsupport::LocalHttpServer {
  LocalServer() { oneRequestPerConnection(); }
};

// Records load events; decides navigations by `policy`.
struct LoadRecorder : plat::WebNavigationDelegate {
  int started = 0, finished = 0, failed = 0;
  std::optional<plat::WebError> lastError;
  std::vector<plat::NavigationAction> actions;
  std::function<plat::PolicyDecision(const plat::NavigationAction&)> policy;
  void decidePolicyForNavigationAction(plat::WebView&, const plat::NavigationAction& a,
                                       plat::DecisionHandler decide) override {
    actions.push_back(a);
    decide(policy ? policy(a) : plat::PolicyDecision::Allow);
  }
  void didStartProvisionalNavigation(plat::WebView&) override { ++started; }
  void didFinishNavigation(plat::WebView&) override { ++finished; }
  void didFailProvisionalNavigation(plat::WebView&, const plat::WebError& e) override {
    ++failed;
    lastError = e;
  }
  void didFailNavigation(plat::WebView&, const plat::WebError& e) override {
    ++failed;
    lastError = e;
  }
};

class GtkWebTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A web view placed in the window, with a recorder as its navigation delegate.
  std::shared_ptr<plat::gtk::GtkWebView> makeWebView(const plat::WebViewConfiguration& config = {});
  bool waitFor(const std::function<bool()>& done, double seconds = 10);
  // Loads and waits for the finish (or a failure); true when it finished.
  bool loadAndWait(plat::WebView& web, const std::string& url, double seconds = 10);
  // Evaluates and waits for the answer.
  plat::Value evaluate(plat::WebView& web, const std::string& script, std::optional<plat::WebError>* error = nullptr);

  std::shared_ptr<plat::gtk::GtkEventLoop> loop_;
  std::shared_ptr<plat::gtk::GtkWebBackend> backend_;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  std::shared_ptr<LoadRecorder> recorder_ = std::make_shared<LoadRecorder>();
  std::vector<std::shared_ptr<plat::gtk::GtkWebView>> views_;
};

}  // namespace e2e
