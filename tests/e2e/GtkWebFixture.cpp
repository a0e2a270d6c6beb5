/*
 * Runs each test on real GTK web views by installing a main loop and a web backend at setup and
 * removing them at teardown. Waiting means running that loop until a condition holds, which is how
 * load events and script answers reach a waiting test.
 */
#include "tests/e2e/GtkWebFixture.h"

#include <cstdlib>

namespace e2e {

void GtkWebTest::SetUpTestSuite() {
  static bool initialised = false;
  if (initialised) return;
  initialised = true;
  // The final 0 keeps a value the environment already has. Both variables are set before gtk_init
  // so that initialisation sees them.
  setenv("GTK_A11Y", "none", 0);
  setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0);
  gtk_init();
}

void GtkWebTest::SetUp() {
  loop_ = plat::gtk::GtkEventLoop::install();
  backend_ = plat::gtk::GtkWebBackend::install(true);
  window_ = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window_), 400, 600);
  fixed_ = gtk_fixed_new();
  gtk_window_set_child(GTK_WINDOW(window_), fixed_);
  gtk_window_present(GTK_WINDOW(window_));
}

void GtkWebTest::TearDown() {
  views_.clear();
  gtk_window_destroy(GTK_WINDOW(window_));
  backend_.reset();
  plat::setWebBackend(nullptr);
  // Let the engine finish tearing down before the next test.
  waitFor([] { return false; }, 0.1);
  // The loop goes last because the wait above still runs on it.
  plat::setMainLoop(nullptr);
  loop_.reset();
}

std::shared_ptr<plat::gtk::GtkWebView> GtkWebTest::makeWebView(const plat::WebViewConfiguration& config) {
  auto web = std::static_pointer_cast<plat::gtk::GtkWebView>(plat::WebView::create(plat::Rect(0, 0, 400, 600), config));
  gtk_fixed_put(GTK_FIXED(fixed_), web->widget(), 0, 0);
  web->setNavigationDelegate(recorder_);
  views_.push_back(web);
  return web;
}

bool GtkWebTest::waitFor(const std::function<bool()>& done, double seconds) { return loop_->runUntil(done, seconds); }

bool GtkWebTest::loadAndWait(plat::WebView& web, const std::string& url, double seconds) {
  // Counts from before the load keep earlier loads from ending the wait: with finished at 2,
  // success needs 3.
  int finished = recorder_->finished, failed = recorder_->failed;
  web.load(plat::URLRequest(url));
  waitFor([&] { return recorder_->finished > finished || recorder_->failed > failed; }, seconds);
  return recorder_->finished > finished;
}

plat::Value GtkWebTest::evaluate(plat::WebView& web, const std::string& script, std::optional<plat::WebError>* error) {
  bool done = false;
  plat::Value result;
  web.evaluateJavaScript(script, [&](plat::Value v, std::optional<plat::WebError> e) {
    result = std::move(v);
    if (error) *error = e;
    done = true;
  });
  EXPECT_TRUE(waitFor([&] { return done; })) << "no answer to " << script;
  return result;
}

}  // namespace e2e
